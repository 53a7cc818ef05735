#!/usr/bin/env bash
# The test command: installs what is missing, builds everything and runs every test.
# Exits non-zero on the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."
export DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1 DOTNET_SKIP_FIRST_TIME_EXPERIENCE=1

bash tools/setup.sh
bash tools/test-native.sh
bash tools/test-windows.sh
for step in tools/test-fuzz.sh tools/test-managed.sh tools/test-samples.sh tools/test-view.sh; do
  if [ -f "$step" ]; then bash "$step"; fi
done
echo "test: all tests passed"
