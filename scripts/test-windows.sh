#!/usr/bin/env bash
# The Windows x64 build, cross-compiled with mingw-w64 and tested under Wine, after
# scripts/test-native.sh (build/: the Linux programs it is compared with): the cross build's own
# packages, once (build-win/deps), then the mingw workflow of CMakePresets.json: its CTest runs the
# native tests under Wine (scripts/wine-run.sh, the emulator) and the comparisons with the Linux
# build (tests/cross).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$lmx_root"
bash scripts/build-win-deps.sh build-win/deps
cmake --workflow --preset mingw
