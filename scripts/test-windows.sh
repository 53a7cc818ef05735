#!/usr/bin/env bash
# The Windows x64 build, cross-compiled with mingw-w64 and tested under Wine: builds the cross
# build's own packages once (build-win/deps), configures the mingw preset into build-win/, gives
# Wine a prefix of its own there, mounts a small file system that fills up for real, and runs the
# native test suite under wine64 through CTest. Then a document exported through liblmxexporter.dll
# must read back the same with the Windows and the Linux lmx-inspect, lmx-to-gltf.exe must write
# what the Linux lmx-to-gltf writes, for it and for documents with what it leaves out, and the same
# call scripts played on both platforms must give the same statuses, texts and documents.
#   LMX_JOBS  parallel jobs (default: the number of cores)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$root/build-win
jobs=${LMX_JOBS:-$(nproc)}
started=$SECONDS
step() { echo "test-windows: $1 ($((SECONDS - started)) s)"; }

bash tools/build-win-deps.sh "$build/deps"
step "packages for the cross build ready"
cmake --preset mingw >/dev/null
cmake --build "$build" -j"$jobs"
step "cross build done"

# Wine: a prefix of its own, made once.
export LMX_WINEPREFIX=$build/wineprefix
if [ ! -f "$LMX_WINEPREFIX/system.reg" ]; then
  LMX_WINE_TIMEOUT=180 tools/wine-run.sh wineboot --init >/dev/null 2>&1 || {
    echo "test-windows: wineboot --init failed" >&2
    exit 1
  }
  WINEPREFIX=$LMX_WINEPREFIX timeout 60 /usr/lib/wine/wineserver -w || true
  step "Wine prefix made"
fi

# A file system small enough to fill up: a 1 MiB tmpfs, reached from Windows through drive Z:.
full=$build/full-disk
mounted=0
cleanup() {
  if [ "$mounted" = 1 ]; then umount "$full" 2>/dev/null || true; fi
}
trap cleanup EXIT
mkdir -p "$full"
if mountpoint -q "$full"; then umount "$full"; fi
if [ "$(id -u)" -eq 0 ] && mount -t tmpfs -o size=1m,mode=0777 lmx-full-disk "$full" 2>/dev/null; then
  mounted=1
  export LMX_TEST_FULL_FOLDER="Z:${full//\//\\}"
else
  echo "test-windows: cannot mount a small tmpfs (needs root); the disk-full case is skipped" >&2
fi

ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 300
step "native tests under Wine passed"

# One document, exported on Windows, read by both platforms' lmx-inspect.
work=$build/cross-check
rm -rf "$work" && mkdir -p "$work"
tools/wine-run.sh "$build/bin/lmx_abi_export.exe" "Z:${work//\//\\}\\windows.lmx"
tools/wine-run.sh "$build/bin/lmx-inspect.exe" "Z:${work//\//\\}\\windows.lmx" >"$work/windows.json"
linux_inspect=$root/build/tools/lmx-inspect/lmx-inspect
if [ ! -x "$linux_inspect" ]; then
  cmake --build "$root/build" --target lmx-inspect >/dev/null
fi
"$linux_inspect" "$work/windows.lmx" >"$work/linux.json"
# Line ends aside (the Windows console's), the two readings agree byte for byte.
tr -d '\r' <"$work/windows.json" >"$work/windows-lf.json"
if ! cmp -s "$work/windows-lf.json" "$work/linux.json"; then
  diff "$work/windows-lf.json" "$work/linux.json" | head -20 >&2
  echo "test-windows: the Windows and the Linux lmx-inspect read the document differently" >&2
  exit 1
fi
# And it holds what the same export on Linux writes, identifiers aside (they are random).
linux_export=$root/build/tests/host/lmx_abi_export
if [ ! -x "$linux_export" ]; then
  cmake --build "$root/build" --target lmx_abi_export >/dev/null
fi
"$linux_export" "$work/linux.lmx"
"$linux_inspect" "$work/linux.lmx" >"$work/linux-export.json"
mask() { sed -E 's/"[0-9a-f]{32}"/"<uuid>"/g' "$1"; }
if ! cmp -s <(mask "$work/linux.json") <(mask "$work/linux-export.json"); then
  diff <(mask "$work/linux.json") <(mask "$work/linux-export.json") | head -20 >&2
  echo "test-windows: the Windows and the Linux export of the same scene differ" >&2
  exit 1
fi
step "the document written on Windows reads the same with both lmx-inspect and matches the Linux export"

# lmx-to-gltf.exe against the Linux build's: the same buffer byte for byte and the same JSON (numbers
# to the last places, where the two C libraries' sines may differ), for the exported document and
# documents with a face and views to leave out (made by the Linux build's generator of tests/view).
win() { echo "Z:${1//\//\\}"; }
for target in lmx-to-gltf lmx_view_documents; do
  cmake --build "$root/build" --target "$target" >/dev/null
done
"$root/build/tests/tools/view/lmx_view_documents" "$work"
for doc in windows corner-nan bad-views nothing; do
  tools/wine-run.sh "$build/bin/lmx-to-gltf.exe" "$(win "$work/$doc.lmx")" "$(win "$work/$doc-windows.glb")" \
    2>"$work/$doc-windows.err" || { cat "$work/$doc-windows.err" >&2; exit 1; }
  "$root/build/tools/lmx-to-gltf/lmx-to-gltf" "$work/$doc.lmx" "$work/$doc-linux.glb" 2>"$work/$doc-linux.err"
  node tests/tools/view/compare-glb.js "$work/$doc-windows.glb" "$work/$doc-linux.glb"
  # The same lines on standard error, the document's path aside.
  if ! cmp -s <(sed 's/^[^:]*: .*\.lmx: //' "$work/$doc-windows.err" | tr -d '\r') <(sed 's/^[^:]*: .*\.lmx: //' "$work/$doc-linux.err"); then
    echo "test-windows: lmx-to-gltf.exe and lmx-to-gltf said different things of $doc.lmx" >&2
    exit 1
  fi
done
# A target it cannot write: exit 1, one line, nothing left in the folder.
if tools/wine-run.sh "$build/bin/lmx-to-gltf.exe" "$(win "$work/windows.lmx")" "$(win "$work/no-such-folder/out.glb")" \
  2>"$work/fail.err"; then
  echo "test-windows: lmx-to-gltf.exe wrote into a missing folder" >&2
  exit 1
fi
[ "$(wc -l <"$work/fail.err")" -eq 1 ] || { cat "$work/fail.err" >&2; exit 1; }
step "lmx-to-gltf.exe writes what the Linux lmx-to-gltf writes"

# The same call scripts on both platforms (tests/compare): statuses, failure texts and documents
# (identifiers masked) must agree byte for byte, but where a file-system rule lets them differ.
compare_work=$build/compare
rm -rf "$compare_work" && mkdir -p "$compare_work/linux" "$compare_work/windows"
linux_compare=$root/build/tests/host/compare/lmx_compare
if [ ! -x "$linux_compare" ]; then
  cmake --build "$root/build" --target lmx_compare >/dev/null
fi
"$linux_compare" play "$compare_work/linux" "$compare_work/linux.txt"
LMX_WINE_TIMEOUT=120 tools/wine-run.sh "$build/bin/lmx_compare.exe" play "Z:${compare_work//\//\\}\\windows" \
  "Z:${compare_work//\//\\}\\windows.txt"
if ! "$linux_compare" compare "$compare_work/linux.txt" "$compare_work/windows.txt"; then
  echo "test-windows: the Linux and the Windows build answer the same calls differently" >&2
  exit 1
fi
step "the same call scripts give the same answers and documents on Linux and Windows"
