#!/usr/bin/env bash
# The test command: installs what is missing, builds everything and runs every test, step by step
# (scripts/test-STEP.sh): native and windows run workflow presets of CMakePresets.json (CTest), fuzz
# too, managed runs the xunit projects of tests/managed, samples the main command, view the glTF
# validator. Exits non-zero on the first failure; a step whose script is missing is one.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$lmx_root"

steps=(native windows fuzz managed samples view)
bash scripts/setup.sh "${steps[@]}"
for step in "${steps[@]}"; do
  script="scripts/test-$step.sh"
  if [ ! -f "$script" ]; then
    echo "test: the step $step has no script $script" >&2
    exit 1
  fi
  bash "$script"
  lmx_step "$step passed"
done
echo "test: all tests passed"
