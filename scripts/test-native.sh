#!/usr/bin/env bash
# The native tests, twice: optimised (the linux workflow, in build/) and with AddressSanitizer and
# UndefinedBehaviorSanitizer, every error fatal (linux-asan, in build-asan/). Each workflow of
# CMakePresets.json configures, builds and runs CTest.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$lmx_root"
cmake --workflow --preset linux
cmake --workflow --preset linux-asan
