#!/usr/bin/env bash
# The engine as a host gets it. Installs an engine build into an empty prefix and checks
# what a host sees there:
#   install     the headers, library, music font, kestrune.pc and CMake package are there
#   headers     no installed header reaches a cairo, FreeType or fontconfig header
#   find_package, pkg-config
#               examples/host.cpp builds against the prefix both ways, runs, and finds
#               the installed music font by itself
#   add_subdirectory
#               a host project building the engine from source gets the font and none of
#               the engine's tests
# Usage: tests/package/run.sh <engine build folder> <work folder>
# Prints one line per check ("ok NAME" or "FAILED NAME: why"); the details of each check
# go to <work folder>/NAME.log. Exits non-zero when a check failed.
set -uo pipefail

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
mkdir -p "$2"
work=$(cd "$2" && pwd)
prefix=$work/prefix
jobs=${KESTRUNE_JOBS:-$(nproc)}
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
  detail=$(find "$prefix/include" -path '*/platform/detail*' | head -n 1)
  if [ ${#missing[@]} -gt 0 ]; then
    fail install "missing under the prefix: ${missing[*]}"
  elif [ -n "$detail" ]; then
    fail install "the platform layer's own headers were installed: ${detail#"$prefix"/}"
  else
    pass install
  fi
fi

# ---- headers ----------------------------------------------------------------------------------
# Each installed header preprocessed alone with only the prefix's include folders and the
# system's: every file it reaches, found or not (-MG), is listed.
log=$work/headers.log
: > "$log"
inc=$prefix/include/kestrune
bad=()
while IFS= read -r header; do
  deps=$("$cxx" -std=c++20 -M -MG -I"$inc" -I"$inc/platform" -x c++ "$header" 2>> "$log" | tr -d '\\' | tr ' ' '\n' | sed '/^$/d;1d')
  reached=$(grep -E '(^|/)(cairo[^/]*\.h|ft2build\.h|freetype[^/]*|fontconfig[^/]*)$|/(cairo|freetype2|fontconfig)/' <<< "$deps")
  if [ -n "$reached" ]; then
    bad+=("${header#"$inc"/}")
    echo "${header#"$inc"/} reaches: $(tr '\n' ' ' <<< "$reached")" >> "$log"
  fi
  # A bare name in the list is a header that was not found: not installed, or foreign.
  while IFS= read -r name; do
    [ -z "$name" ] && continue
    grep -qE '^(cairo[^/]*\.h|ft2build\.h)$' <<< "$name" && continue
    bad+=("${header#"$inc"/}")
    echo "${header#"$inc"/} includes $name, which is not installed" >> "$log"
  done < <(grep -v / <<< "$deps")
done < <(find "$inc" -name '*.h' 2>/dev/null | sort)
if [ ! -d "$inc" ]; then
  fail headers "nothing installed under include/kestrune"
elif [ ${#bad[@]} -gt 0 ]; then
  direct=$(cd "$inc" && grep -lE '^\s*#\s*include\s*[<"](cairo|ft2build|freetype|fontconfig)' -r . | sed 's|^\./||' | sort | tr '\n' ' ')
  fail headers "$(printf '%s\n' "${bad[@]}" | sort -u | wc -l) installed headers reach cairo, FreeType or fontconfig or a header not installed; included directly by: ${direct:-none} (see $log)"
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
log=$work/pkg-config.log
mkdir -p "$work/example-pc"
pc_dir=$(dirname "$(compgen -G "$prefix/lib*/pkgconfig/kestrune.pc" | head -n 1)")
export PKG_CONFIG_PATH=$pc_dir
if pc=$(pkg-config --cflags --libs kestrune 2> "$log") &&
   # shellcheck disable=SC2086  # the flags are words
   "$cxx" -std=c++20 "${flags[@]}" "$source_dir/examples/host.cpp" $pc -o "$work/example-pc/host" >> "$log" 2>&1; then
  if LD_LIBRARY_PATH=$(pkg-config --variable=libdir kestrune) run_host "$work/example-pc/host" \
       "$prefix/share/kestrune/fonts" "$log"; then
    pass pkg-config
  else
    fail pkg-config "the example host failed (see $log)"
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
