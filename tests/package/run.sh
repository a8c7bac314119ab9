#!/usr/bin/env bash
# The engine as a host gets it. Installs an engine build into an empty prefix and checks
# what a host sees there:
#   install     the headers, library, music font, kestrune.pc and CMake package are there;
#               the headers all under include/kestrune/, none of the internal ones
#   public      the installed headers are exactly those kestrune.h reaches: none is
#               installed that it does not reach, none it reaches is missing
#   headers     every installed header finds the headers it includes with only the
#               prefix's include folder on the include path, and none reaches a cairo,
#               FreeType or fontconfig header; kestrune.pc and the CMake package put only
#               that folder on a host's include path
#   find_package, pkg-config
#               examples/host.cpp (which includes only <kestrune/kestrune.h>) builds
#               against the prefix both ways, runs, finds the installed music font by
#               itself and draws a page; the pkg-config host as the README says: linked
#               with an rpath to the library's folder, or run with LD_LIBRARY_PATH
#   add_subdirectory
#               a host project building the engine from source gets the font and none of
#               the engine's tests
# Usage: tests/package/run.sh <engine build folder> <work folder>
# KESTRUNE_JOBS sets the builds' parallelism (default: every core; scripts/jobs.sh).
# Prints one line per check ("ok NAME" or "FAILED NAME: why"); the details of each check
# go to <work folder>/NAME.log. Exits non-zero when a check failed.
set -uo pipefail

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
mkdir -p "$2"
work=$(cd "$2" && pwd)
prefix=$work/prefix
jobs=$(bash "$source_dir/scripts/jobs.sh") || exit 2
cxx=${CXX:-c++}

# A sanitizer build installs a library that needs the sanitizer runtime in the program
# too; fontconfig's own leaks are not ours (as in the test programs).
flags=()
if grep -q '^KESTRUNE_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
  flags=(-fsanitize=address,undefined -fno-omit-frame-pointer)
  printf 'leak:libfontconfig.so\n' > "$work/lsan.supp"
  export LSAN_OPTIONS="suppressions=$work/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
fi

failed=0
pass() { echo "ok $1"; }
fail() {
  echo "FAILED $1: $2"
  failed=1
}

# Runs a built example host; it must succeed and name a music font under $2.
run_host() {
  local program=$1 where=$2 log=$3 font
  (cd "$work" && "$program" "$work/example.stream") >> "$log" 2>&1 || return 1
  font=$(sed -n 's/^music font: //p' "$log" | tail -n 1)
  [[ $font == "$where"/* ]] || { echo "the music font was not found under $where: $font" >> "$log"; return 1; }
}

# ---- install --------------------------------------------------------------------------------
rm -rf "$prefix"
log=$work/install.log
if ! cmake --install "$build" --prefix "$prefix" > "$log" 2>&1; then
  fail install "cmake --install failed (see $log)"
else
  missing=()
  for want in include/kestrune/kestrune.h include/kestrune/model/QNDoc.h include/kestrune/platform/platform.h \
              'lib*/libkestrune.so' 'lib*/libkestrune.so.*' share/kestrune/fonts/ZelkovaA.ttf share/kestrune/fonts/OFL.txt \
              'lib*/pkgconfig/kestrune.pc' 'lib*/cmake/kestrune/kestrune-config.cmake'; do
    compgen -G "$prefix/$want" > /dev/null || missing+=("$want")
  done
  # Internal headers: any subsystem's detail/ folder.
  internal=$(find "$prefix/include" -path '*/detail/*' | head -n 3)
  # Anything beside include/kestrune/ would be on every host's include path.
  beside=$(find "$prefix/include" -mindepth 1 -maxdepth 1 ! -name kestrune | head -n 3)
  if [ ${#missing[@]} -gt 0 ]; then
    fail install "missing under the prefix: ${missing[*]}"
  elif [ -n "$internal" ]; then
    fail install "internal headers were installed: $(sed "s|^$prefix/||" <<< "$internal" | tr '\n' ' ')"
  elif [ -n "$beside" ]; then
    fail install "installed beside include/kestrune/: $(sed "s|^$prefix/||" <<< "$beside" | tr '\n' ' ')"
  else
    pass install
  fi
fi

# ---- public ---------------------------------------------------------------------------------------
# The installed headers are exactly the tree of <kestrune/kestrune.h>: each one is reached
# from it, and each header it reaches is there. Prints one line per fault.
public_faults() {
  local include top
  include=$(realpath -ms "$1")
  top=$include/kestrune
  local deps reached
  deps=$("$cxx" -std=c++20 -M -MG -I"$include" -x c++ "$top/kestrune.h" 2> /dev/null | tr -d '\\' | tr ' ' '\n' | sed '/^$/d;1d')
  reached=$(grep "^$top/" <<< "$deps" | xargs -r realpath -ms | sort -u)
  # A name left as written was not found: reached from kestrune.h, not installed.
  grep -v '^/' <<< "$deps" | sed '/^$/d;s/^/not installed, yet included: /'
  comm -23 <(find "$top" -name '*.h' -exec realpath -ms {} + | sort -u) <(echo "$reached") |
    sed "s|^$top/|installed, yet not reached from kestrune.h: |"
}
log=$work/public.log
if [ ! -f "$prefix/include/kestrune/kestrune.h" ]; then
  fail public "no include/kestrune/kestrune.h under the prefix"
else
  public_faults "$prefix/include" > "$log"
  # The check itself: a copy with one reached header taken away and one stray header
  # added must show both.
  probe=$work/public-probe
  rm -rf "$probe"
  cp -r "$prefix/include" "$probe"
  rm "$probe/kestrune/model/QNPage.h"
  : > "$probe/kestrune/model/Stray.h"
  probe_faults=$(public_faults "$probe")
  rm -rf "$probe"
  if [ -s "$log" ]; then
    fail public "$(wc -l < "$log") installed headers are not the tree of kestrune.h: $(head -n 3 "$log" | paste -sd';' -) (see $log)"
  elif ! grep -q 'not installed, yet included: .*QNPage\.h' <<< "$probe_faults" ||
       ! grep -q 'not reached from kestrune.h: model/Stray\.h' <<< "$probe_faults"; then
    fail public "the check missed a header taken away or a stray one: $probe_faults"
  else
    pass public
  fi
fi

# ---- headers ----------------------------------------------------------------------------------
# Each installed header preprocessed alone with only the prefix's include folder and the
# system's: every file it reaches, found or not (-MG), is listed; a found one by its
# absolute path, one not found as it was written.
log=$work/headers.log
: > "$log"
inc=$prefix/include/kestrune
bad=()
while IFS= read -r header; do
  deps=$("$cxx" -std=c++20 -M -MG -I"$prefix/include" -x c++ "$header" 2>> "$log" | tr -d '\\' | tr ' ' '\n' | sed '/^$/d;1d')
  reached=$(grep -E '(^|/)(cairo[^/]*\.h|ft2build\.h|freetype[^/]*|fontconfig[^/]*)$|/(cairo|freetype2|fontconfig)/' <<< "$deps")
  if [ -n "$reached" ]; then
    bad+=("${header#"$inc"/}")
    echo "${header#"$inc"/} reaches: $(tr '\n' ' ' <<< "$reached")" >> "$log"
  fi
  # A relative name in the list is a header that was not found: not installed, or foreign.
  while IFS= read -r name; do
    [ -z "$name" ] && continue
    grep -qE '^(cairo[^/]*\.h|ft2build\.h)$' <<< "$name" && continue
    bad+=("${header#"$inc"/}")
    echo "${header#"$inc"/} includes $name, which is not found from the prefix's include folder" >> "$log"
  done < <(grep -v '^/' <<< "$deps")
done < <(find "$inc" -name '*.h' 2>/dev/null | sort)
# What a host's include path gains: the prefix's include folder, nothing else.
pc_file=$(compgen -G "$prefix/lib*/pkgconfig/kestrune.pc" | head -n 1)
pc_includes=$(PKG_CONFIG_PATH=$(dirname "$pc_file") pkg-config --cflags-only-I kestrune 2>> "$log")
pc_other=""
for flag in $pc_includes; do
  [ "$(realpath -m "${flag#-I}")" = "$(realpath "$prefix/include")" ] || pc_other+="$flag "
done
cmake_includes=$(sed -n 's/^ *INTERFACE_INCLUDE_DIRECTORIES "\(.*\)"$/\1/p' \
                   "$(compgen -G "$prefix/lib*/cmake/kestrune/kestrune-targets.cmake" | head -n 1)")
if [ ! -d "$inc" ]; then
  fail headers "nothing installed under include/kestrune"
elif [ -z "$pc_includes" ] || [ -n "$pc_other" ]; then
  fail headers "kestrune.pc puts more than <prefix>/include on the include path: $pc_includes"
elif [ "$cmake_includes" != '${_IMPORT_PREFIX}/include' ]; then
  fail headers "the CMake package puts more than <prefix>/include on the include path: $cmake_includes"
elif [ ${#bad[@]} -gt 0 ]; then
  direct=$(cd "$inc" && grep -lE '^\s*#\s*include\s*[<"](cairo|ft2build|freetype|fontconfig)' -r . | sed 's|^\./||' | sort | tr '\n' ' ')
  fail headers "$(printf '%s\n' "${bad[@]}" | sort -u | wc -l) installed headers reach cairo, FreeType or fontconfig or a header not found; the libraries are included directly by: ${direct:-none} (see $log)"
else
  pass headers
fi

# ---- the example host through find_package ------------------------------------------------------
log=$work/find_package.log
rm -rf "$work/example-cmake"
if cmake -S "$source_dir/examples" -B "$work/example-cmake" -DCMAKE_PREFIX_PATH="$prefix" \
         -DCMAKE_CXX_FLAGS="${flags[*]}" > "$log" 2>&1 &&
   cmake --build "$work/example-cmake" -j"$jobs" >> "$log" 2>&1; then
  if run_host "$work/example-cmake/host" "$prefix/share/kestrune/fonts" "$log"; then
    pass find_package
  else
    fail find_package "the example host failed (see $log)"
  fi
else
  fail find_package "the example host did not build (see $log)"
fi

# ---- the example host through pkg-config ------------------------------------------------------------
# As the README says: the flags of pkg-config, and the library's folder made known to the
# loader, by an rpath or by LD_LIBRARY_PATH (a system prefix would use ldconfig instead).
log=$work/pkg-config.log
mkdir -p "$work/example-pc"
pc_dir=$(dirname "$(compgen -G "$prefix/lib*/pkgconfig/kestrune.pc" | head -n 1)")
export PKG_CONFIG_PATH=$pc_dir
if cflags=$(pkg-config --cflags kestrune 2> "$log") && libs=$(pkg-config --libs kestrune 2>> "$log") &&
   libdir=$(pkg-config --variable=libdir kestrune 2>> "$log") &&
   # shellcheck disable=SC2086  # the flags are words
   "$cxx" -std=c++20 "${flags[@]}" -c "$source_dir/examples/host.cpp" $cflags -o "$work/example-pc/host.o" >> "$log" 2>&1 &&
   "$cxx" "${flags[@]}" "$work/example-pc/host.o" $libs -Wl,-rpath,"$libdir" -o "$work/example-pc/host-rpath" >> "$log" 2>&1 &&
   "$cxx" "${flags[@]}" "$work/example-pc/host.o" $libs -o "$work/example-pc/host" >> "$log" 2>&1; then
  if ! (unset LD_LIBRARY_PATH; run_host "$work/example-pc/host-rpath" "$prefix/share/kestrune/fonts" "$log"); then
    fail pkg-config "the example host linked with -Wl,-rpath,\$(pkg-config --variable=libdir kestrune) failed (see $log)"
  elif ! LD_LIBRARY_PATH=$libdir run_host "$work/example-pc/host" "$prefix/share/kestrune/fonts" "$log"; then
    fail pkg-config "the example host run with LD_LIBRARY_PATH=\$(pkg-config --variable=libdir kestrune) failed (see $log)"
  else
    pass pkg-config
  fi
else
  fail pkg-config "the example host did not build with: pkg-config --cflags --libs kestrune (see $log)"
fi
unset PKG_CONFIG_PATH

# ---- a host project that adds the engine with add_subdirectory -----------------------------------
log=$work/add_subdirectory.log
sub=$work/subproject
rm -rf "$sub"
if cmake -S "$source_dir/tests/package/subproject" -B "$sub" -DKESTRUNE_SOURCE_DIR="$source_dir" > "$log" 2>&1 &&
   cmake --build "$sub" -j"$jobs" >> "$log" 2>&1; then
  tests=$(cd "$sub" && ctest -N 2>> "$log" | sed -n 's/^Total Tests: //p')
  programs=$(find "$sub/kestrune" -type f -perm -u+x \( -name '*_tests' -o -name demo -o -name '*_fuzz' \
               -o -name '*_benchmark' \) | head -n 3)
  if [ "${tests:-x}" != 0 ] || [ -n "$programs" ]; then
    fail add_subdirectory "the host got the engine's tests (${tests:-?} tests; $(tr '\n' ' ' <<< "$programs"))"
  elif [ ! -f "$sub/kestrune/fonts/ZelkovaA.ttf" ]; then
    fail add_subdirectory "the music font was not made in the host's build"
  elif ! run_host "$sub/host" "$sub/kestrune/fonts" "$log"; then
    fail add_subdirectory "the host program failed (see $log)"
  else
    pass add_subdirectory
  fi
else
  fail add_subdirectory "the host project did not build (see $log)"
fi

exit $failed
