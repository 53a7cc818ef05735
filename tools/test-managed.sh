#!/usr/bin/env bash
# The managed tests, after tools/test-native.sh has built build/: builds the .NET solution, runs the
# xunit tests against the native build (its counting library and lmx-inspect), packs the NuGet package
# with the native libraries of build/host, and runs a console program that consumes the package from a
# folder source holding only that package (and nuget.org). Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
export DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1 DOTNET_SKIP_FIRST_TIME_EXPERIENCE=1

# LMX_BUILD_DIR: another CMake build directory than build/.
build="$(realpath "${LMX_BUILD_DIR:-build}")"
for file in host/liblmxexporter.so host/liblmxdoc.so tests/host/counting/liblmxexporter.so \
            tests/host/counting/liblmxdoc.so tools/lmx-inspect/lmx-inspect; do
  if [ ! -e "$build/$file" ]; then
    echo "test-managed: $build/$file is missing: run tools/test-native.sh first" >&2
    exit 1
  fi
done

work="$(mktemp -d "${TMPDIR:-/tmp}/lmx-managed.XXXXXX")"
trap 'rm -rf "$work"' EXIT

echo "test-managed: build"
dotnet restore LmxExporter.sln
dotnet build LmxExporter.sln -c Release --no-restore -p:LmxBuildDir="$build"

echo "test-managed: xunit tests"
dotnet test tests/managed/LmxExporter.Tests/LmxExporter.Tests.csproj -c Release --no-build

echo "test-managed: pack"
dotnet pack host/LmxExporter.csproj -c Release --no-build -o "$work/feed" -p:LmxNativeDir="$build/host"
version="$(sed -n 's:.*<Version>\(.*\)</Version>.*:\1:p' host/LmxExporter.csproj)"
package="$work/feed/LmxExporter.$version.nupkg"

echo "test-managed: package consumer"
cat > "$work/nuget.config" <<CONFIG
<?xml version="1.0" encoding="utf-8"?>
<configuration>
  <packageSources>
    <clear />
    <add key="fresh" value="$work/feed" />
    <add key="nuget.org" value="https://api.nuget.org/v3/index.json" />
  </packageSources>
</configuration>
CONFIG
consumer=tests/managed/PackageConsumer/PackageConsumer.csproj
# A packages folder of its own, so that no earlier package of the same version stands in.
dotnet restore "$consumer" --configfile "$work/nuget.config" --packages "$work/packages" -p:LmxExporterVersion="$version"
dotnet build "$consumer" -c Release --no-restore -p:LmxExporterVersion="$version"
dotnet run --project "$consumer" -c Release --no-build -- "$package"

echo "test-managed: all managed tests passed"
