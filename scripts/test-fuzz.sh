#!/usr/bin/env bash
# Fuzzes the document reader for a bounded time: builds the libFuzzer target with clang (the
# linux-fuzz preset, in build-fuzz/: AddressSanitizer and UndefinedBehaviorSanitizer, every error
# fatal), seeds the corpus with documents made by our own writer and the kept regression inputs, and
# fails on any crash. A crasher is copied to tests/lmxdoc/fuzz-regressions/, where the native tests
# replay it.
#   LMX_FUZZ_SECONDS  how long (default 50)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$lmx_root"
seconds=${LMX_FUZZ_SECONDS:-50}
fuzz=build-fuzz
regressions=tests/lmxdoc/fuzz-regressions

cmake --preset linux-fuzz >/dev/null
cmake --build --preset linux-fuzz -j"$jobs" --target lmxdoc_reader_fuzz lmxdoc_make_corpus

corpus=$fuzz/corpus
artifacts=$fuzz/artifacts
mkdir -p "$corpus" "$artifacts"
rm -f "$artifacts"/*
"$fuzz/tests/lmxdoc/lmxdoc_make_corpus" "$corpus"

status=0
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  "$fuzz/tests/lmxdoc/lmxdoc_reader_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=16384 -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" "$regressions" \
  >"$fuzz/fuzz.log" 2>&1 || status=$?

grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)' "$fuzz/fuzz.log" || true
if [ "$status" -ne 0 ]; then
  tail -n 60 "$fuzz/fuzz.log" >&2
  for f in "$artifacts"/*; do
    [ -f "$f" ] || continue
    cp "$f" "$regressions/"
    echo "test-fuzz: kept $(basename "$f") in $regressions/" >&2
  done
  echo "test-fuzz: the reader's fuzzer failed (status $status); log in $fuzz/fuzz.log" >&2
  exit 1
fi
# A run that executed nothing tested nothing.
if ! grep -Eq '^stat::number_of_executed_units: *[1-9]' "$fuzz/fuzz.log"; then
  tail -n 20 "$fuzz/fuzz.log" >&2
  echo "test-fuzz: the fuzzer ran no input" >&2
  exit 1
fi
echo "test-fuzz: no crash in ${seconds}s"
