#!/usr/bin/env bash
# Installs the Debian packages a command needs, only those that are missing:
#   scripts/deps.sh demo   what scripts/demo.sh needs: the compiler, CMake, cairo,
#                          FreeType, fontconfig and libdeflate, and what makes the
#                          music font
#   scripts/deps.sh test   that, and what scripts/test.sh adds: GoogleTest, Google
#                          Benchmark, clang with its fuzzer runtime, poppler's pdfinfo
#   scripts/deps.sh tsan   what scripts/tsan.sh needs: the demo's, and GoogleTest
# Prints one line; the package manager's output goes to build/logs/deps.log and is
# shown only when it fails.
set -euo pipefail
cd "$(dirname "$0")/.."

demo=(
  cmake g++ make pkg-config
  libcairo2-dev libfreetype-dev libfontconfig-dev libdeflate-dev
  python3 python3-fonttools lilypond-fonts fonts-oflb-euterpe
  fonts-dejavu-core fonts-liberation2
)
test=(libgtest-dev libbenchmark-dev clang libclang-rt-14-dev poppler-utils)

case "${1:-}" in
  demo) packages=("${demo[@]}") ;;
  test) packages=("${demo[@]}" "${test[@]}") ;;
  tsan) packages=("${demo[@]}" libgtest-dev) ;;
  *)
    echo "usage: $0 demo|test|tsan" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "deps: all ${#packages[@]} packages present"
  exit 0
fi

mkdir -p build/logs
log=build/logs/deps.log
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
start=$SECONDS
printf 'deps: installing %s ...' "${missing[*]}"
if { $sudo apt-get update -q && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends \
       "${missing[@]}"; } > "$log" 2>&1; then
  echo " done ($((SECONDS - start)) s)"
else
  echo " FAILED"
  tail -n 20 "$log"
  exit 1
fi
