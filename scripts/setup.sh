#!/usr/bin/env bash
# Installs what the build and the tests need and is missing: Debian packages through apt-get.
# NuGet packages come later, through dotnet restore.
set -euo pipefail

# The Windows build: the mingw-w64 cross compiler (posix threads) and Wine to run its tests;
# googletest brings the sources the cross build compiles GoogleTest from. The view tools: tinygltf,
# OSMesa, stb's PNG writer, Node.js for the glTF validator, and GNU time for their memory figures.
packages=(cmake ninja-build g++ clang-14 libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
          libmeshoptimizer-dev nlohmann-json3-dev googletest
          g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine64
          pkg-config libtinygltf-dev libosmesa6-dev libstb-dev nodejs time)
# npm comes with some builds of nodejs and is a package of its own in others.
command -v npm >/dev/null || packages+=(npm)
# The managed checks: Mono runs the net48 package consumer (mono-devel holds Mono's netstandard.dll,
# which a .NET Standard 2.0 assembly needs there); jq and unzip read lmx-inspect's JSON and the package.
packages+=(mono-runtime mono-devel jq unzip)

missing=()
for p in "${packages[@]}"; do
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
