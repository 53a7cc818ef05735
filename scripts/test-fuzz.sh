#!/usr/bin/env bash
# The document reader's fuzzer for a bounded time (LMX_FUZZ_SECONDS, default 50): the linux-fuzz
# workflow of CMakePresets.json builds the libFuzzer target with clang (build-fuzz/: AddressSanitizer
# and UndefinedBehaviorSanitizer, every error fatal) and runs tests/lmxdoc/RunFuzzer.cmake, which
# seeds the corpus with our own writer's documents and the kept regression inputs and fails on any
# crash. A crasher is copied to tests/lmxdoc/fuzz-regressions/, where the native tests replay it.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$lmx_root"
cmake --workflow --preset linux-fuzz
