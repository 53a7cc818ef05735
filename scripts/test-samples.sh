#!/usr/bin/env bash
# The sample host's tests, after scripts/test-native.sh has built build/: builds the sample and its
# xunit tests against build/ (the native library, lmx-inspect), exports the fixture buildings of
# ../shared/fixtures/buildings and the embedded house through it and checks them, then runs the main
# command once in a fresh folder. Exits non-zero on any failure. LMX_BUILD_DIR names another build.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$lmx_root"
require_built scripts/test-native.sh "$build/host/liblmxexporter-$version.so" "$inspect"

work="$(mktemp -d "${TMPDIR:-/tmp}/lmx-samples.XXXXXX")"
lmx_at_exit 'rm -rf "$work"'

echo "test-samples: build"
tests=tests/managed/LmxSample.Tests/LmxSample.Tests.csproj
dotnet build "$tests" -c Release -p:LmxBuildDir="$build"

echo "test-samples: xunit tests"
dotnet test "$tests" -c Release --no-build

echo "test-samples: main command"
mkdir "$work/run" "$work/tmp"
(cd "$work/run" && TMPDIR="$work/tmp" LMX_BUILD_DIR="$build" bash "$lmx_root/scripts/run-sample.sh")
"$inspect" "$work/run/sample-house.lmx" --summary >/dev/null
# Its log is its own to remove (what dotnet keeps there is dotnet's).
if compgen -G "$work/tmp/lmx-run-sample.*" >/dev/null; then
  echo "test-samples: the main command left its log in the temporary folder" >&2
  exit 1
fi

echo "test-samples: all sample tests passed"
