#!/usr/bin/env bash
# The managed tests, after the native builds of both platforms (build/ by scripts/test-native.sh,
# build-win/ by scripts/test-windows.sh):
#  1. the xunit tests on Linux (dotnet test), against the counting build of the native library;
#  2. the one package of both platforms (scripts/pack.sh), consumed from a folder source holding only
#     that package (and nuget.org) by a console program: net10.0 on Linux, net48 on Mono (the runtime
#     family of the .NET Framework 4.8 hosts), and net8.0 and net10.0 published self-contained for
#     win-x64 and run under Wine; each document it writes is read back by the Linux lmx-inspect;
#  3. the package in add-ins loaded by a plug-in host, on both platforms (tests/managed/PlugInHost.Tests);
#  4. the same xunit tests published self-contained for win-x64, on .NET 8 and .NET 10, under Wine;
#  5. a host session that drops its instances without Dispose (tests/managed/DroppedInstances), in a
#     process of its own: on Linux, and self-contained for win-x64 on .NET 10 under Wine.
# Exits non-zero on any failure, except where noted for .NET 8 under Wine.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$lmx_root"
require_built scripts/test-native.sh "$build/tests/host/counting/liblmxexporter-$version.so" "$inspect"
require_built scripts/test-windows.sh "$winbuild/CMakeCache.txt"

work="$(mktemp -d "${TMPDIR:-/tmp}/lmx-managed.XXXXXX")"
lmx_at_exit 'rm -rf "$work"'

echo "test-managed: build"
dotnet restore LmxExporter.sln
dotnet build LmxExporter.sln -c Release --no-restore -p:LmxBuildDir="$build"

echo "test-managed: xunit tests (linux-x64, .NET 10)"
dotnet test tests/managed/LmxExporter.Tests/LmxExporter.Tests.csproj -c Release --no-build -f net10.0

echo "test-managed: dropped instances (linux-x64, .NET 10)"
timeout --kill-after=10 300 dotnet tests/managed/DroppedInstances/bin/Release/net10.0/DroppedInstances.dll

echo "test-managed: pack"
LMX_BUILD_DIR="$build" LMX_WIN_BUILD_DIR="$winbuild" bash scripts/pack.sh "$work/feed" | tee "$work/pack.log"
if grep -E ': warning [A-Z]+[0-9]+' "$work/pack.log" >&2; then
  echo "test-managed: packing gave the warnings above" >&2
  exit 1
fi
# The Windows counting library and lmx-inspect.exe, for the tests' win-x64 build.
cmake --build "$winbuild" -j"$jobs" --target lmxexporter_counting lmx-inspect
package="$work/feed/LmxExporter.$version.nupkg"
entries="$(unzip -Z1 "$package")"
# Exactly one native file per platform, named with the version; the build targets for .NET
# Framework projects; the readme; the symbols package beside it.
for entry in lib/netstandard2.0/LmxExporter.dll lib/netstandard2.0/LmxExporter.xml lib/net8.0/LmxExporter.dll \
             lib/net8.0/LmxExporter.xml runtimes/linux-x64/native/liblmxexporter-"$version".so \
             runtimes/win-x64/native/liblmxexporter-"$version".dll buildTransitive/LmxExporter.targets \
             build/LmxExporter.targets README.md; do
  grep -qx "$entry" <<<"$entries" || { echo "test-managed: $package lacks $entry" >&2; exit 1; }
done
if [ "$(grep -c '^runtimes/' <<<"$entries")" -ne 2 ]; then
  echo "test-managed: $package holds other native files than the two of its version:" >&2
  grep '^runtimes/' <<<"$entries" >&2
  exit 1
fi
unzip -Z1 "${package%.nupkg}.snupkg" | grep -qx lib/net8.0/LmxExporter.pdb || {
  echo "test-managed: no symbols package with the portable PDBs beside $package" >&2
  exit 1
}

echo "test-managed: package consumer"
nuget_config "$work/feed" "$work/nuget.config"
consumer=tests/managed/PackageConsumer/PackageConsumer.csproj
lmx_fresh_packages
restore() { dotnet restore "$consumer" --configfile "$work/nuget.config" --packages "$packages" -p:LmxExporterVersion="$version" "$@"; }

# Linux, .NET 10: the net8.0 assembly, the native libraries from the package's runtimes folder.
restore
dotnet build "$consumer" -c Release --no-restore -f net10.0 -p:LmxExporterVersion="$version" -o "$work/consumer-net10"
dotnet "$work/consumer-net10/PackageConsumer.dll" "$work/linux-net10.lmx"
check_document "$work/linux-net10.lmx"

# Mono: the netstandard2.0 assembly, as .NET Framework 4.8 loads it. The RuntimeIdentifier has NuGet
# copy runtimes/linux-x64/native beside the program, where Mono looks for liblmxexporter.so.
restore -p:RuntimeIdentifier=linux-x64
dotnet build "$consumer" -c Release --no-restore -f net48 -p:RuntimeIdentifier=linux-x64 \
  -p:LmxExporterVersion="$version" -o "$work/consumer-net48"
timeout 120 mono "$work/consumer-net48/PackageConsumer.exe" "$work/mono-net48.lmx"
check_document "$work/mono-net48.lmx"

# Windows x64 under Wine, self-contained on .NET 8 and .NET 10 (lmx_wine, lmx_wine_limit and
# lmx_wine_counted: scripts/lib.sh).
# Each run's output is kept in a log whose end is repeated with the failures at the end.
lmx_wine_session
wine_failures=()
wine_logs=()
note_wine() { # RUNTIME WHAT STATUS LOG
  if [ "$3" -ne 0 ]; then
    if ! lmx_wine_counted "$1"; then
      echo "test-managed: $2 on .NET 8 under Wine failed (exit $3): .NET 8 under Wine hangs at the second managed throw of any program; not counted"
    else
      wine_failures+=("$2 on $1 (exit $3)")
      wine_logs+=("$4")
    fi
  fi
}
restore -p:RuntimeIdentifier=win-x64 -p:SelfContained=true
for runtime in net8.0 net10.0; do
  dotnet publish "$consumer" -c Release --no-restore -f "$runtime" -r win-x64 --self-contained \
    -p:LmxExporterVersion="$version" -o "$work/consumer-win-$runtime"
  status=0 log="$work/consumer-win-$runtime.log"
  lmx_wine "$(lmx_wine_limit "$runtime" 300)" "$work/consumer-win-$runtime/PackageConsumer.exe" "$(windows_path "$work/win-$runtime.lmx")" 2>&1 | tee "$log" || status=$?
  if [ "$status" -eq 0 ]; then check_document "$work/win-$runtime.lmx" 2>&1 | tee -a "$log" || status=1; fi
  note_wine "$runtime" "the package consumer" "$status" "$log"
done

echo "test-managed: plug-in host tests (linux-x64, and win-x64 under Wine)"
dotnet test tests/managed/PlugInHost.Tests/PlugInHost.Tests.csproj -c Release --no-build

echo "test-managed: xunit tests (win-x64 under Wine)"
for runtime in net8.0 net10.0; do
  dotnet publish tests/managed/LmxExporter.Tests/LmxExporter.Tests.csproj -c Release -f "$runtime" -r win-x64 \
    --self-contained -p:LmxBuildDir="$build" -p:LmxWinBuildDir="$winbuild" -o "$work/tests-win-$runtime"
  status=0 log="$work/tests-win-$runtime.log"
  lmx_wine "$(lmx_wine_limit "$runtime" 900)" "$work/tests-win-$runtime/LmxExporter.Tests.exe" -noColor 2>&1 | tee "$log" || status=$?
  note_wine "$runtime" "the xunit tests" "$status" "$log"
done

echo "test-managed: dropped instances (win-x64 under Wine, .NET 10)"
dotnet publish tests/managed/DroppedInstances/DroppedInstances.csproj -c Release -r win-x64 --self-contained \
  -p:LmxBuildDir="$build" -p:LmxWinBuildDir="$winbuild" -o "$work/dropped-win"
status=0 log="$work/dropped-win.log"
lmx_wine 300 "$work/dropped-win/DroppedInstances.exe" 2>&1 | tee "$log" || status=$?
note_wine net10.0 "the dropped-instance program" "$status" "$log"
if ((${#wine_failures[@]})); then
  for log in "${wine_logs[@]}"; do lmx_log_tail "$log"; done
  printf 'test-managed: failed under Wine: %s\n' "${wine_failures[@]}" >&2
  exit 1
fi

echo "test-managed: all managed tests passed"
