#!/usr/bin/env bash
# The sample host's tests, after tools/test-native.sh has built build/: builds the sample and its
# xunit tests against build/ (the native library, lmx-inspect), exports the fixture buildings of
# ../shared/fixtures/buildings and the embedded house through it and checks them, then runs the main
# command once in a fresh folder. Exits non-zero on any failure. LMX_BUILD_DIR names another build.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
export DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1 DOTNET_SKIP_FIRST_TIME_EXPERIENCE=1

build="${LMX_BUILD_DIR:-$root/build}"
native="$(sed -n 's:.*<LmxVersion>\(.*\)</LmxVersion>.*:host/liblmxexporter-\1.so:p' host/LmxVersion.props)"
for file in "$native" tools/lmx-inspect/lmx-inspect; do
  if [ ! -e "$build/$file" ]; then
    echo "test-samples: $build/$file is missing: run tools/test-native.sh first" >&2
    exit 1
  fi
done

work="$(mktemp -d "${TMPDIR:-/tmp}/lmx-samples.XXXXXX")"
trap 'rm -rf "$work"' EXIT

echo "test-samples: build"
tests=tests/managed/LmxSample.Tests/LmxSample.Tests.csproj
dotnet build "$tests" -c Release -p:LmxBuildDir="$build"

echo "test-samples: xunit tests"
dotnet test "$tests" -c Release --no-build

echo "test-samples: main command"
(cd "$work" && bash "$root/tools/run-sample.sh")
"$build/tools/lmx-inspect/lmx-inspect" "$work/sample-house.lmx" --summary >/dev/null

echo "test-samples: all sample tests passed"
