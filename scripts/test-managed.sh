#!/usr/bin/env bash
# The managed tests, after the native builds of both platforms (scripts/test-native.sh and
# scripts/test-windows.sh): builds the solution, then runs every xunit project of tests/managed
# (*.Tests) on .NET 10 with dotnet test: the class library's tests (LmxExporter.Tests), the sample
# host's (LmxSample.Tests), the package and its consumer (PackageConsumer.Tests), the plug-in host
# layouts (PlugInHost.Tests), and programs that test themselves in a process of their own
# (Programs.Tests: the class library's tests under Wine, the dropped-instance session). Windows
# programs run under Wine, where a failure on .NET 8 is a skipped test whose reason says how it
# failed: reported, not counted.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$lmx_root"
dotnet build LmxExporter.sln -c Release
for project in tests/managed/*.Tests/*.Tests.csproj; do
  lmx_step "$(basename "$project" .csproj)"
  dotnet test "$project" -c Release -f net10.0 --logger "console;verbosity=normal"
done
