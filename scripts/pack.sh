#!/usr/bin/env bash
# Writes the one LmxExporter package into OUTDIR (and its symbols package, .snupkg): lib/netstandard2.0
# and lib/net8.0, with the one native file of each platform, liblmxexporter-<version>.so in
# runtimes/linux-x64/native and liblmxexporter-<version>.dll in runtimes/win-x64/native, both
# stripped, and the build targets that copy the Windows one for .NET Framework projects. Beside them
# LmxExporter.<version>.native-debug.zip, the native files' debug information in the package's
# layout (runtimes/<rid>/native/<file>.debug): unpacked over the package's or an add-in's folder,
# each lies beside its file, where a debugger follows the file's debug link. Installs what is
# missing (scripts/setup.sh pack), then builds the Linux file (build/; a new one with the sample
# preset) and the Windows one (build-win/, the mingw preset) first. The package is built
# deterministically: no path of this machine in its assemblies or PDBs.
#   bash scripts/pack.sh OUTDIR
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: scripts/pack.sh OUTDIR" >&2
  exit 2
fi
mkdir -p "$1"
out="$(realpath "$1")"
source "$(dirname "$0")/lib.sh"
cd "$lmx_root"

bash scripts/setup.sh pack
echo "pack: native file for linux-x64 ($build)"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake --preset sample -B "$build" >/dev/null
fi
cmake --build "$build" -j"$jobs" --target lmxexporter_package
echo "pack: native file for win-x64 ($winbuild)"
if [ ! -f "$winbuild/CMakeCache.txt" ]; then
  bash scripts/build-win-deps.sh "$winbuild/deps"
  cmake --preset mingw -B "$winbuild" -DLMX_WIN_DEPS_PREFIX="$winbuild/deps" >/dev/null
fi
cmake --build "$winbuild" -j"$jobs" --target lmxexporter_package

echo "pack: package"
dotnet pack host/LmxExporter.csproj -c Release -o "$out" -p:ContinuousIntegrationBuild=true \
  -p:LmxNativeDir="$build/host" -p:LmxWinNativeDir="$winbuild/bin"

echo "pack: native debug information"
name="liblmxexporter-$version"
staging="$(mktemp -d "$out/.native-debug.XXXXXX")"
lmx_at_exit 'rm -rf "$staging"'
for pair in "linux-x64:$build/host/$name.so.debug" "win-x64:$winbuild/bin/$name.dll.debug"; do
  rid="${pair%%:*}" file="${pair#*:}"
  if [ ! -f "$file" ]; then
    echo "pack: $file is missing: the native build keeps the debug information there" >&2
    exit 1
  fi
  mkdir -p "$staging/tree/runtimes/$rid/native"
  cp "$file" "$staging/tree/runtimes/$rid/native/"
done
archive="$out/LmxExporter.$version.native-debug.zip"
(cd "$staging/tree" && cmake -E tar cf "$staging/archive.zip" --format=zip runtimes)
mv -f "$staging/archive.zip" "$archive"
echo "pack: wrote $archive"
