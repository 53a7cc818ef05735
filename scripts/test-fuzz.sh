#!/usr/bin/env bash
# Fuzzes the document reader for a bounded time: builds the libFuzzer target with clang in build-fuzz
# (AddressSanitizer and UndefinedBehaviorSanitizer, every error fatal), seeds the corpus with
# documents made by our own writer and the kept regression inputs, and fails on any crash. A crasher
# is copied to tests/lmxdoc/fuzz-regressions/, where the native tests replay it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${LMX_FUZZ_SECONDS:-50}
build=build-fuzz
regressions=tests/lmxdoc/fuzz-regressions

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DLMX_FUZZ=ON -DLMX_SANITIZE=ON -DLMX_BENCH=OFF -DLMX_WARNINGS_AS_ERRORS=ON \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$build" --target lmxdoc_reader_fuzz lmxdoc_make_corpus

corpus=$build/corpus
artifacts=$build/artifacts
mkdir -p "$corpus" "$artifacts"
rm -f "$artifacts"/*
"$build/tests/lmxdoc/lmxdoc_make_corpus" "$corpus"

status=0
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  "$build/tests/lmxdoc/lmxdoc_reader_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=16384 -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" "$regressions" \
  >"$build/fuzz.log" 2>&1 || status=$?

grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)' "$build/fuzz.log" || true
if [ "$status" -ne 0 ]; then
  tail -n 60 "$build/fuzz.log" >&2
  for f in "$artifacts"/*; do
    [ -f "$f" ] || continue
    cp "$f" "$regressions/"
    echo "test-fuzz: kept $(basename "$f") in $regressions/" >&2
  done
  echo "test-fuzz: the reader's fuzzer failed (status $status); log in $build/fuzz.log" >&2
  exit 1
fi
echo "test-fuzz: no crash in ${seconds}s"
