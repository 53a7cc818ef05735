#!/usr/bin/env bash
# The Windows x64 build, cross-compiled with mingw-w64 and tested under Wine: builds the cross
# build's own packages once (build-win/deps), configures the mingw preset into build-win/, gives
# Wine a prefix of its own there, mounts a small file system that fills up for real, and runs the
# native test suite under wine64 through CTest. Then a document exported through liblmxexporter.dll
# must read back the same with the Windows and the Linux lmx-inspect, lmx-to-gltf.exe must write
# what the Linux lmx-to-gltf writes, for it and for documents with what it leaves out, and the same
# call scripts played on both platforms must give the same statuses, texts and documents. After
# scripts/test-native.sh (build/: the Linux programs compared with).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$lmx_root"
linux_compare="$build/tests/host/compare/lmx_compare"
linux_export="$build/tests/host/lmx_abi_export"
linux_to_gltf="$build/tools/lmx-to-gltf/lmx-to-gltf"
view_documents="$build/tests/tools/view/lmx_view_documents"
require_built scripts/test-native.sh "$inspect" "$linux_compare" "$linux_export" "$linux_to_gltf" "$view_documents"

bash scripts/build-win-deps.sh "$winbuild/deps"
lmx_step "packages for the cross build ready"
cmake --preset mingw -B "$winbuild" -DLMX_WIN_DEPS_PREFIX="$winbuild/deps" >/dev/null
cmake --build "$winbuild" -j"$jobs"
lmx_step "cross build done"
lmx_wine_session

# A file system small enough to fill up: a 1 MiB tmpfs, reached from Windows through drive Z:.
full=$winbuild/full-disk
mounted=0
cleanup() {
  if [ "$mounted" = 1 ]; then umount "$full" 2>/dev/null || true; fi
}
lmx_at_exit cleanup
mkdir -p "$full"
if mountpoint -q "$full"; then umount "$full"; fi
if [ "$(id -u)" -eq 0 ] && mount -t tmpfs -o size=1m,mode=0777 lmx-full-disk "$full" 2>/dev/null; then
  mounted=1
  export LMX_TEST_FULL_FOLDER="$(windows_path "$full")"
else
  echo "test-windows: cannot mount a small tmpfs (needs root); the disk-full case is skipped" >&2
fi

ctest --preset mingw --test-dir "$winbuild" -j"$jobs"
lmx_step "native tests under Wine passed"

# One document, exported on Windows, read by both platforms' lmx-inspect.
work=$winbuild/cross-check
rm -rf "$work" && mkdir -p "$work"
lmx_wine 300 "$winbuild/bin/lmx_abi_export.exe" "$(windows_path "$work/windows.lmx")"
lmx_wine 300 "$winbuild/bin/lmx-inspect.exe" "$(windows_path "$work/windows.lmx")" >"$work/windows.json"
"$inspect" "$work/windows.lmx" >"$work/linux.json"
# Line ends aside (the Windows console's), the two readings agree byte for byte.
tr -d '\r' <"$work/windows.json" >"$work/windows-lf.json"
if ! cmp -s "$work/windows-lf.json" "$work/linux.json"; then
  diff "$work/windows-lf.json" "$work/linux.json" | head -20 >&2
  echo "test-windows: the Windows and the Linux lmx-inspect read the document differently" >&2
  exit 1
fi
# And it holds what the same export on Linux writes, identifiers aside (they are random).
"$linux_export" "$work/linux.lmx"
"$inspect" "$work/linux.lmx" >"$work/linux-export.json"
mask() { sed -E 's/"[0-9a-f]{32}"/"<uuid>"/g' "$1"; }
if ! cmp -s <(mask "$work/linux.json") <(mask "$work/linux-export.json"); then
  diff <(mask "$work/linux.json") <(mask "$work/linux-export.json") | head -20 >&2
  echo "test-windows: the Windows and the Linux export of the same scene differ" >&2
  exit 1
fi
lmx_step "the document written on Windows reads the same with both lmx-inspect and matches the Linux export"

# lmx-to-gltf.exe against the Linux build's: the same buffer byte for byte and the same JSON (numbers
# to the last places, where the two C libraries' sines may differ), for the exported document and
# documents with a face and views to leave out (made by the Linux build's generator of tests/tools/view).
"$view_documents" "$work"
for doc in windows corner-nan bad-views nothing; do
  lmx_wine 300 "$winbuild/bin/lmx-to-gltf.exe" "$(windows_path "$work/$doc.lmx")" "$(windows_path "$work/$doc-windows.glb")" \
    2>"$work/$doc-windows.err" || { cat "$work/$doc-windows.err" >&2; exit 1; }
  "$linux_to_gltf" "$work/$doc.lmx" "$work/$doc-linux.glb" 2>"$work/$doc-linux.err"
  node tests/tools/view/compare-glb.js "$work/$doc-windows.glb" "$work/$doc-linux.glb"
  # The same lines on standard error, the document's path aside.
  if ! cmp -s <(sed 's/^[^:]*: .*\.lmx: //' "$work/$doc-windows.err" | tr -d '\r') <(sed 's/^[^:]*: .*\.lmx: //' "$work/$doc-linux.err"); then
    echo "test-windows: lmx-to-gltf.exe and lmx-to-gltf said different things of $doc.lmx" >&2
    exit 1
  fi
done
# A target it cannot write: exit 1, one line, nothing left in the folder.
if lmx_wine 300 "$winbuild/bin/lmx-to-gltf.exe" "$(windows_path "$work/windows.lmx")" \
  "$(windows_path "$work/no-such-folder/out.glb")" 2>"$work/fail.err"; then
  echo "test-windows: lmx-to-gltf.exe wrote into a missing folder" >&2
  exit 1
fi
[ "$(wc -l <"$work/fail.err")" -eq 1 ] || { cat "$work/fail.err" >&2; exit 1; }
lmx_step "lmx-to-gltf.exe writes what the Linux lmx-to-gltf writes"

# The same call scripts on both platforms (tests/host/compare): statuses, failure texts and documents
# (identifiers masked) must agree byte for byte, but where a file-system rule lets them differ.
compare_work=$winbuild/compare
rm -rf "$compare_work" && mkdir -p "$compare_work/linux" "$compare_work/windows"
"$linux_compare" play "$compare_work/linux" "$compare_work/linux.txt"
lmx_wine 120 "$winbuild/bin/lmx_compare.exe" play "$(windows_path "$compare_work/windows")" \
  "$(windows_path "$compare_work/windows.txt")"
if ! "$linux_compare" compare "$compare_work/linux.txt" "$compare_work/windows.txt"; then
  echo "test-windows: the Linux and the Windows build answer the same calls differently" >&2
  exit 1
fi
lmx_step "the same call scripts give the same answers and documents on Linux and Windows"
