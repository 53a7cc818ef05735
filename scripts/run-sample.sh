#!/usr/bin/env bash
# The main command: installs what is missing, builds the native library (and lmx-inspect and
# lmx-render, to look into the result) and the sample host, then runs the sample in the current folder. Without
# arguments it exports the embedded sample house to sample-house.lmx and prints a summary; arguments
# go to the sample:
#   bash tools/run-sample.sh --help
#   bash tools/run-sample.sh model.glb --output model.lmx
#   bash tools/run-sample.sh --pictures pictures
# The CMake build goes to build/, or to LMX_BUILD_DIR where that is set.
set -euo pipefail
caller="$PWD"
cd "$(dirname "$0")/.."
root="$PWD"
build="${LMX_BUILD_DIR:-$root/build}"
export DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1 DOTNET_SKIP_FIRST_TIME_EXPERIENCE=1

bash tools/setup.sh

log="$(mktemp "${TMPDIR:-/tmp}/lmx-run-sample.XXXXXX")"
trap 'rm -f "$log"' EXIT
# Quiet while it works; the whole log when a step fails.
step() {
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    echo "run-sample: failed: $*" >&2
    exit 1
  fi
}

echo "run-sample: building the native library, lmx-inspect and lmx-render"
step cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
step cmake --build "$build" --target lmxexporter_package lmx-inspect lmx-render -j"$(nproc)"
echo "run-sample: building the sample host"
step dotnet build samples/LmxSample/LmxSample.csproj -c Release -p:LmxBuildDir="$build"

cd "$caller"
exec dotnet "$root/samples/LmxSample/bin/Release/net10.0/LmxSample.dll" "$@"
