#!/usr/bin/env bash
# The managed tests, after the native builds of both platforms (scripts/test-native.sh and
# scripts/test-windows.sh): packs the one package once (scripts/pack.sh; LMX_PACKAGE_DIR and
# LMX_PACK_LOG name its folder and what it printed), builds the solution, then runs every xunit
# project of tests/managed (*.Tests) on .NET 10 with dotnet test: the class library's tests
# (LmxExporter.Tests), the sample host's (LmxSample.Tests), what pack.sh wrote (Package.Tests), the
# package's console consumer (PackageConsumer.Tests), the plug-in host layouts (PlugInHost.Tests),
# and programs that test themselves in a process of their own (Programs.Tests: the class library's
# tests under Wine, the dropped-instance session). Windows programs run under Wine, where a failure
# on .NET 8 is a skipped test whose reason says how it failed: reported, not counted.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$lmx_root"
work="$(mktemp -d "${TMPDIR:-/tmp}/lmx-managed.XXXXXX")"
lmx_at_exit 'rm -rf "$work"'
bash scripts/pack.sh "$work/package" 2>&1 | tee "$work/pack.log"
export LMX_PACKAGE_DIR="$work/package" LMX_PACK_LOG="$work/pack.log"

dotnet build LmxExporter.sln -c Release
# Every project runs; those that failed are named at the end.
failed=()
for project in tests/managed/*.Tests/*.Tests.csproj; do
  lmx_step "$(basename "$project" .csproj)"
  dotnet test "$project" -c Release -f net10.0 --logger "console;verbosity=normal" || failed+=("$(basename "$project" .csproj)")
done
if ((${#failed[@]})); then
  echo "test-managed: failed: ${failed[*]}" >&2
  exit 1
fi
