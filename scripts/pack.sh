#!/usr/bin/env bash
# Writes the one LmxExporter package into OUTDIR (and its symbols package, .snupkg): lib/netstandard2.0
# and lib/net8.0, with the one native file of each platform, liblmxexporter-<version>.so in
# runtimes/linux-x64/native and liblmxexporter-<version>.dll in runtimes/win-x64/native, and the
# build targets that copy the Windows one for .NET Framework projects. Installs what is missing
# (tools/setup.sh), then builds the Linux file (build/) and the Windows one (build-win/) first.
#   bash tools/pack.sh OUTDIR
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: tools/pack.sh OUTDIR" >&2
  exit 2
fi
mkdir -p "$1"
out="$(realpath "$1")"
cd "$(dirname "$0")/.."
export DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1 DOTNET_SKIP_FIRST_TIME_EXPERIENCE=1
jobs=$(nproc)
if [ "$jobs" -gt 8 ]; then jobs=8; fi

# LMX_BUILD_DIR, LMX_WIN_BUILD_DIR: other CMake build directories than build/ and build-win/.
linux="${LMX_BUILD_DIR:-build}"
windows="${LMX_WIN_BUILD_DIR:-build-win}"

bash tools/setup.sh
echo "pack: native file for linux-x64 ($linux)"
if [ ! -f "$linux/CMakeCache.txt" ]; then
  cmake -S . -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$linux" -j"$jobs" --target lmxexporter_package
echo "pack: native file for win-x64 ($windows)"
if [ ! -f "$windows/CMakeCache.txt" ]; then
  LMX_JOBS=$jobs bash tools/build-win-deps.sh "$windows/deps"
  cmake --preset mingw -B "$windows" -DLMX_WIN_DEPS_PREFIX="$(realpath -m "$windows/deps")" >/dev/null
fi
cmake --build "$windows" -j"$jobs" --target lmxexporter_package

echo "pack: package"
dotnet pack host/LmxExporter.csproj -c Release -o "$out" \
  -p:LmxNativeDir="$(realpath "$linux")/host" -p:LmxWinNativeDir="$(realpath "$windows")/bin"
