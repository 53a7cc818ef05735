#!/usr/bin/env bash
# The plug-in host tests: the package as add-ins meet it. A host program published into a folder of
# its own (tests/managed/PlugInHost) loads an add-in (tests/managed/LmxAddIn, a class library that
# references only the package, its build output copied as it is into the add-in's folder) from that
# folder, with the current folder elsewhere, and runs its export; the Linux lmx-inspect reads each
# document back. The layouts (the table below): each way a host loads an add-in; the same after the
# host loaded another product's files named as ours once were; two add-ins of two package versions
# in one process; an add-in whose native file is missing or damaged, which must fail with a message
# naming the paths tried; and the net48 add-in's build output, without and with a RuntimeIdentifier.
# On linux-x64 natively (.NET 10), on win-x64 under Wine (self-contained .NET 8 and .NET 10; Wine
# runs no .NET Framework, so the net48 add-in runs in the .NET hosts there). .NET 8 under Wine is
# reported, not counted.
#   bash scripts/test-addin-host.sh FEED
# FEED: a folder holding the package that scripts/pack.sh wrote; a second version is packed beside a
# copy of it. After scripts/test-native.sh and scripts/test-windows.sh (build/ and build-win/, or
# LMX_BUILD_DIR and LMX_WIN_BUILD_DIR).
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: scripts/test-addin-host.sh FEED" >&2
  exit 2
fi
feed_in="$(realpath "$1")"
source "$(dirname "$0")/lib.sh"
cd "$lmx_root"
require_built scripts/test-native.sh "$inspect"
require_built scripts/test-windows.sh "$winbuild/CMakeCache.txt"
require_built scripts/pack.sh "$feed_in/LmxExporter.$version.nupkg"
# The second version's native file and the other product's files (tests/host/CMakeLists.txt).
for tree in "$build" "$winbuild"; do
  cmake --build "$tree" -j"$jobs" --target lmxexporter_next lmx_foreign_lmxdoc lmx_foreign_lmxexporter lmx-inspect >/dev/null
done
next="$(basename "$(ls "$build"/tests/host/next/liblmxexporter-*.so)" .so)"
next="${next#liblmxexporter-}"

work="$(mktemp -d "${TMPDIR:-/tmp}/lmx-addin-host.XXXXXX")"
lmx_at_exit 'rm -rf "$work"'
mkdir -p "$work/feed" "$work/current" "$work/documents" "$work/logs"

# The second version: the same project, packed from a copy so that host/'s own build stays as it is.
cp "$feed_in/LmxExporter.$version.nupkg" "$work/feed/"
mkdir -p "$work/host-next"
tar -C host --exclude=./bin --exclude=./obj -cf - . | tar -C "$work/host-next" -xf -
dotnet pack "$work/host-next/LmxExporter.csproj" -c Release -o "$work/feed" -p:LmxVersion="$next" \
  -p:LmxNativeDir="$build/tests/host/next" -p:LmxWinNativeDir="$winbuild/tests/host/next" >/dev/null
lmx_step "package $next packed beside $version"

nuget_config "$work/feed" "$work/nuget.config"
lmx_fresh_packages

# The add-in's build outputs, each copied as it is into a folder of its own (the add-in folders).
addin=tests/managed/LmxAddIn/LmxAddIn.csproj
addin_build() { # FOLDER PACKAGE-VERSION FRAMEWORK [PROPERTIES...]
  dotnet restore "$addin" --configfile "$work/nuget.config" --packages "$packages" -p:LmxExporterVersion="$2" "${@:4}" >/dev/null
  dotnet build "$addin" -c Release --no-restore -f "$3" -p:LmxExporterVersion="$2" "${@:4}" -o "$work/out" >/dev/null
  rm -rf "$work/addins/$1" && mkdir -p "$work/addins" && cp -r "$work/out" "$work/addins/$1" && rm -rf "$work/out"
}
addin_build net8 "$version" net8.0
addin_build next "$next" net8.0
addin_build net48 "$version" net48
addin_build net48-rid "$version" net48 -p:RuntimeIdentifier=win-x64
addin_build net48-no-copy "$version" net48 -p:LmxExporterCopyNativeLibrary=false
cp -r "$work/addins/net8" "$work/addins/missing"
rm -rf "$work/addins/missing/runtimes"
cp -r "$work/addins/net8" "$work/addins/damaged"
for file in "$work"/addins/damaged/runtimes/*/native/*; do echo "not a library" >"$file"; done
lmx_step "add-ins built"

# What each build output holds where the class looks: the net48 one without a RuntimeIdentifier the
# win-x64 file in runtimes/win-x64/native (the package's build targets), with one beside the
# assembly; the opt-out none; the net8.0 one both platforms' files in runtimes/<rid>/native.
expect_files() { # ADD-IN PRESENT|ABSENT FILES...
  local file
  for file in "${@:3}"; do
    if [ "$2" = present ] && [ ! -f "$work/addins/$1/$file" ]; then
      echo "test-addin-host: the $1 add-in's build output lacks $file" >&2
      exit 1
    elif [ "$2" = absent ] && [ -e "$work/addins/$1/$file" ]; then
      echo "test-addin-host: the $1 add-in's build output holds $file" >&2
      exit 1
    fi
  done
}
dll="liblmxexporter-$version.dll"
expect_files net48 present LmxExporter.dll "runtimes/win-x64/native/$dll"
expect_files net48-rid present LmxExporter.dll "$dll"
expect_files net48-rid absent runtimes
expect_files net48-no-copy absent runtimes "$dll"
expect_files net8 present LmxExporter.dll "runtimes/win-x64/native/$dll" "runtimes/linux-x64/native/liblmxexporter-$version.so"
expect_files next present "runtimes/win-x64/native/liblmxexporter-$next.dll" "runtimes/linux-x64/native/liblmxexporter-$next.so"
echo "test-addin-host: each build output holds its native files where the class looks"

# The host, each in a folder of its own; the other product's files (liblmxdoc and liblmxexporter).
hostproject=tests/managed/PlugInHost/PlugInHost.csproj
dotnet publish "$hostproject" -c Release -f net10.0 -o "$work/host-linux-net10.0" >/dev/null
for runtime in net8.0 net10.0; do
  dotnet publish "$hostproject" -c Release -f "$runtime" -r win-x64 --self-contained -o "$work/host-win-$runtime" >/dev/null
done
mkdir -p "$work/foreign-linux" "$work/foreign-win"
cp -L "$build/tests/host/foreign/liblmxdoc.so.1" "$build/tests/host/foreign/liblmxexporter.so" "$work/foreign-linux/"
cp "$winbuild"/tests/host/foreign/liblmxdoc.dll "$winbuild"/tests/host/foreign/liblmxexporter.dll "$work/foreign-win/"
lmx_step "hosts published"
lmx_wine_session

# PLATFORMS | LAYOUT | HOST ARGUMENTS. Words in the arguments: an add-in folder (net8, next, net48,
# net48-rid, missing, damaged), "foreign" the other product's files, "doc" a new document.
layouts=(
  "linux win|net8.0 add-in, Assembly.LoadFrom|loadfrom net8 doc"
  "linux win|net8.0 add-in, collectible load context|collectible net8 doc"
  "linux win|net8.0 add-in, load context through its deps.json|resolver net8 doc"
  "linux win|another product's liblmxdoc and liblmxexporter loaded first, then all three|--foreign foreign loadfrom net8 doc collectible net8 doc resolver net8 doc"
  "linux win|two add-ins of two package versions, two load contexts|collectible net8 doc resolver next doc"
  "linux win|no native file (runtimes/ removed)|--expect-missing loadfrom missing doc"
  "linux win|damaged native files|--expect-missing resolver damaged doc"
  "win|net48 add-in without RuntimeIdentifier, Assembly.LoadFrom|loadfrom net48 doc"
  "win|net48 add-in, another product's files loaded first|--foreign foreign loadfrom net48 doc"
  "win|net48 add-in with RuntimeIdentifier win-x64|loadfrom net48-rid doc"
)

results=()
failures=0
failed_logs=()
run_layout() { # PLATFORM RUNTIME LAYOUT ARGUMENTS
  local platform=$1 runtime=$2 layout=$3 word status=0 documents=() arguments=() path
  local log="$work/logs/${#results[@]}.log"
  for word in $4; do
    case "$word" in
      doc) path="$work/documents/${#results[@]}-${#documents[@]}.lmx"; documents+=("$path") ;;
      foreign) path="$work/foreign-$platform" ;;
      net8|next|net48|net48-rid|missing|damaged) path="$work/addins/$word" ;;
      *) arguments+=("$word"); continue ;;
    esac
    if [ "$platform" = win ]; then arguments+=("$(windows_path "$path")"); else arguments+=("$path"); fi
  done
  echo "test-addin-host: $platform $runtime: $layout"
  if [ "$platform" = linux ]; then
    (cd "$work/current" && timeout 120 dotnet "$work/host-linux-$runtime/PlugInHost.dll" "${arguments[@]}") 2>&1 | tee "$log" || status=$?
  else
    (cd "$work/current" && lmx_wine "$(lmx_wine_limit "$runtime" 300)" "$work/host-win-$runtime/PlugInHost.exe" "${arguments[@]}") 2>&1 | tee "$log" || status=$?
  fi
  if [ "$status" -eq 0 ] && [[ "$4" != *--expect-missing* ]]; then
    for path in "${documents[@]}"; do check_document "$path" 2>&1 | tee -a "$log" || status=1; done
  fi
  local result="passed"
  if [ "$status" -ne 0 ]; then
    if [ "$platform" = win ] && ! lmx_wine_counted "$runtime"; then
      result="failed (exit $status), not counted: .NET 8 under Wine"
    else
      result="FAILED (exit $status)"
      failures=$((failures + 1))
      failed_logs+=("$log")
    fi
  fi
  results+=("$platform-x64 | ${runtime/net/.NET } | $layout | $result")
}

for row in "${layouts[@]}"; do
  IFS='|' read -r platforms layout arguments <<<"$row"
  for platform in $platforms; do
    if [ "$platform" = linux ]; then
      run_layout linux net10.0 "$layout" "$arguments"
    else
      for runtime in net10.0 net8.0; do run_layout win "$runtime" "$layout" "$arguments"; done
    fi
  done
done
lmx_step "layouts run"

echo "test-addin-host: platform | runtime | layout | result"
printf 'test-addin-host: %s\n' "${results[@]}"
if [ "$failures" -ne 0 ]; then
  for log in "${failed_logs[@]}"; do lmx_log_tail "$log"; done
  echo "test-addin-host: $failures layouts failed" >&2
  exit 1
fi
echo "test-addin-host: the plug-in host tests passed"
