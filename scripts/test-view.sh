#!/usr/bin/env bash
# The view tools' checks that need the sample host and the glTF validator, after scripts/test-native.sh
# (build/: lmx-render, lmx-to-gltf, lmx-inspect) and scripts/test-samples.sh: the main command with
# --pictures leaves a PNG per view of the sample house; the Khronos glTF validator finds no error in
# the sample house, a fixture building and the hostile documents of tests/tools/view (stray points,
# views no camera can show, nothing at all, many instances) as lmx-to-gltf writes them; and the render
# and conversion times of a fixture building and the peak memory and file size of 10,000 instances
# are printed (figures, not limits).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$lmx_root"
build=$lmx_root/build
inspect=$build/tools/lmx-inspect/lmx-inspect
render=$build/tools/lmx-render/lmx-render
to_gltf=$build/tools/lmx-to-gltf/lmx-to-gltf
documents=$build/tests/tools/view/lmx_view_documents
sample=$lmx_root/samples/LmxSample/bin/Release/net10.0/LmxSample.dll
for file in "$render" "$to_gltf" "$inspect" "$documents" "$sample"; do
  [ -e "$file" ] || { echo "test-view: $file is missing: run scripts/test-native.sh and scripts/test-samples.sh first" >&2; exit 1; }
done

# The validator, pinned, installed once into the build folder.
validator_version=2.0.0-dev.3.10
validator="$build/gltf-validator"
if [ "$(cat "$validator/version" 2>/dev/null)" != "$validator_version" ]; then
  echo "test-view: installing gltf-validator $validator_version"
  rm -rf "$validator"
  mkdir -p "$validator"
  timeout 300 npm install --prefix "$validator" --no-audit --no-fund --no-save --loglevel=error \
    "gltf-validator@$validator_version" >/dev/null
  echo "$validator_version" >"$validator/version"
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/lmx-view.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "test-view: FAILED: $*" >&2; exit 1; }

echo "test-view: the main command with --pictures"
(cd "$work" && bash "$lmx_root/scripts/run-sample.sh" --output house.lmx --pictures pictures) >"$work/run.log"
views=$("$inspect" "$work/house.lmx" --summary | node -e \
  'let s="";process.stdin.on("data",d=>s+=d).on("end",()=>{const d=JSON.parse(s);console.log(d.cameras.length+d.parallelViews.length)})')
pictures=$(find "$work/pictures" -name '*.png' | wc -l)
[ "$views" -gt 0 ] && [ "$pictures" -eq "$views" ] || fail "$pictures pictures for $views views"
[ "$(grep -c '^  picture       pictures/.*\.png$' "$work/run.log")" -eq "$views" ] || fail "the picture lines: $(cat "$work/run.log")"
for png in "$work"/pictures/*.png; do
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "$png is no PNG"
done

echo "test-view: glTF validator"
building=sample-project-revit2021
dotnet "$sample" "$lmx_root/../shared/fixtures/buildings/$building.glb" --output "$work/$building.lmx" >/dev/null
"$to_gltf" "$work/house.lmx" "$work/house.glb"
"$to_gltf" "$work/house.lmx" "$work/house.gltf"
start=$(date +%s.%N)
"$to_gltf" "$work/$building.lmx" "$work/$building.glb"
end=$(date +%s.%N)
"$to_gltf" "$work/$building.lmx" "$work/$building.gltf"
# Documents no host sends: every one must still give a valid file (what is left out is said on
# standard error, which the native tests check).
mkdir "$work/hostile"
"$documents" "$work/hostile" 1000
for doc in "$work"/hostile/*.lmx; do
  "$to_gltf" "$doc" "${doc%.lmx}.glb" 2>/dev/null
  "$to_gltf" "$doc" "${doc%.lmx}.gltf" 2>/dev/null
done
node tests/tools/view/validate-gltf.js "$validator" "$work/house.glb" "$work/house.gltf" "$work/$building.glb" \
  "$work/$building.gltf" "$work"/hostile/*.glb "$work"/hostile/*.gltf

echo "test-view: figures for $building ($(nproc) cores; not checked)"
echo "  lmx-to-gltf to .glb: $(awk "BEGIN { printf \"%.3f\", $end - $start }") s"
LMX_RENDER_TIMES=1 "$render" "$work/$building.lmx" --out "$work/building-pictures" --width 1280 --height 720 |
  sed 's/^/  render 1280x720: /'
# Many instances of one definition: memory and file size follow the document, not what it expands to.
"$documents" "$work" 10000
peak() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1; }
echo "  10,000 instances, document $(stat -c %s "$work/instances-10000.lmx") bytes:" \
  "lmx-to-gltf peak $(peak "$to_gltf" "$work/instances-10000.lmx" "$work/instances.glb") KiB," \
  ".glb $(stat -c %s "$work/instances.glb") bytes;" \
  "lmx-render peak $(peak "$render" "$work/instances-10000.lmx" --out "$work/instances") KiB"

echo "test-view: all view tool checks passed"
