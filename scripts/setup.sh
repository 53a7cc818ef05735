#!/usr/bin/env bash
# Installs the Debian packages that the given steps need and that are missing, through apt-get. NuGet
# packages come later, through dotnet restore; the .NET SDK must be on PATH.
#   bash scripts/setup.sh STEP...
# STEP: sample (the main command), native, windows, fuzz, managed, samples, view (the test command's
# steps, scripts/test-STEP.sh), pack (scripts/pack.sh).
set -euo pipefail

# The main command: the native library and the tools it builds, lmx-inspect (nlohmann-json) and
# lmx-render (OSMesa, stb's PNG writer); the configure also finds lmx-to-gltf's tinygltf.
sample=(cmake ninja-build g++ nlohmann-json3-dev libtinygltf-dev pkg-config libosmesa6-dev libstb-dev)
# The native tests and benchmarks: GoogleTest (Debian's CMake package of it also names gmock's
# libraries, so both), meshoptimizer for the benchmarks' comparison.
native=("${sample[@]}" libgtest-dev libgmock-dev libmeshoptimizer-dev)
# The Windows package file: the mingw-w64 cross compiler (posix threads) and googletest's sources, from
# which the cross build compiles its own GoogleTest.
pack=("${sample[@]}" g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix googletest)
# The Windows build and its tests: Wine runs them, Node.js compares the glTF files of both platforms.
windows=("${native[@]}" "${pack[@]}" wine64 nodejs)
# The reader's fuzzer: clang with its libFuzzer and sanitizer runtimes.
fuzz=("${native[@]}" clang-14 libclang-rt-14-dev)
# The managed tests use both builds and the package; Mono runs the net48 package consumer (mono-devel
# holds Mono's netstandard.dll, which a .NET Standard 2.0 assembly needs there).
managed=("${windows[@]}" mono-runtime mono-devel)
samples=("${sample[@]}")
# The view checks: Node.js and npm for the glTF validator, GNU time for the memory figures.
view=("${sample[@]}" nodejs time)
if ! command -v npm >/dev/null; then view+=(npm); fi  # a package of its own in some builds of nodejs

if [ $# -eq 0 ]; then
  echo "usage: scripts/setup.sh STEP... (sample native windows fuzz managed samples view pack)" >&2
  exit 2
fi
packages=()
for step in "$@"; do
  case "$step" in
    sample|native|windows|fuzz|managed|samples|view|pack) ;;
    *) echo "setup: no step named $step" >&2; exit 2 ;;
  esac
  declare -n list="$step"
  packages+=("${list[@]}")
done

missing=()
for p in $(printf '%s\n' "${packages[@]}" | sort -u); do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if ! command -v dotnet >/dev/null; then
  echo "setup: the .NET SDK (dotnet) is not on PATH" >&2
  exit 1
fi
