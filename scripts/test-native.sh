#!/usr/bin/env bash
# Builds the native parts and runs their tests twice: once optimised (the linux preset, in build/ or
# LMX_BUILD_DIR), once with AddressSanitizer and UndefinedBehaviorSanitizer, every error fatal (the
# linux-asan preset, in build-asan/).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$lmx_root"

cmake --preset linux -B "$build" >/dev/null
cmake --build "$build" -j"$jobs"
ctest --preset linux --test-dir "$build" -j"$jobs"

cmake --preset linux-asan >/dev/null
cmake --build --preset linux-asan -j"$jobs"
ctest --preset linux-asan -j"$jobs"
