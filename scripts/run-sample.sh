#!/usr/bin/env bash
# The main command: installs what is missing for it alone, builds the native library (and lmx-inspect
# and lmx-render, to look into the result) and the sample host, then runs the sample in the current
# folder. Without arguments it exports the embedded sample house to sample-house.lmx and prints a
# summary; arguments go to the sample:
#   bash scripts/run-sample.sh --help
#   bash scripts/run-sample.sh model.glb --output model.lmx
#   bash scripts/run-sample.sh --pictures pictures
# The CMake build goes to build/, or to LMX_BUILD_DIR where that is set; a new one is configured with
# the sample preset (no tests, no benchmarks), one that exists is used as it is.
set -euo pipefail
caller="$PWD"
source "$(dirname "$0")/lib.sh"
cd "$lmx_root"

bash scripts/setup.sh sample

log="$(mktemp "${TMPDIR:-/tmp}/lmx-run-sample.XXXXXX")"
trap 'rm -f "$log"' EXIT
# Quiet while it works; the whole log when a step fails.
quiet() {
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    echo "run-sample: failed: $*" >&2
    exit 1
  fi
}

echo "run-sample: building the native library, lmx-inspect and lmx-render"
if [ ! -f "$build/CMakeCache.txt" ]; then
  quiet cmake --preset sample -B "$build"
fi
quiet cmake --build "$build" --target lmxexporter_package lmxexporter lmxdoc lmx-inspect lmx-to-gltf lmx-render -j"$jobs"
echo "run-sample: building the sample host"
quiet dotnet build samples/LmxSample/LmxSample.csproj -c Release -p:LmxBuildDir="$build"

# exec runs no EXIT trap: the log goes first.
rm -f "$log"
trap - EXIT
cd "$caller"
exec dotnet "$lmx_root/samples/LmxSample/bin/Release/net10.0/LmxSample.dll" "$@"
