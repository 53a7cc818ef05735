# Shell functions of the managed test scripts (tools/test-managed.sh, tools/test-addin-host.sh),
# sourced by them: reading a document back, a package source, and running a .NET program under Wine.
# They use $inspect (the Linux lmx-inspect) and $winbuild (the Windows build, with its Wine prefix).

# check_document DOCUMENT: the package consumers' scene (tests/managed/PackageConsumer/ConsumerScene.cs)
# reads back from DOCUMENT with the Linux lmx-inspect.
check_document() {
  local json
  json="$("$inspect" "$1" --summary)"
  jq -e '.version == 50
         and ([.instances[0].component.properties[].name] == ["Stone", "Gl\u00e4s", "DEFAULT"])
         and .definitions[0].polygonCount == 2 and .cameras[0].name == "3D"' <<<"$json" >/dev/null || {
    echo "$(basename "$0" .sh): $1 does not read back as the consumer's scene:" >&2
    echo "$json" >&2
    return 1
  }
  echo "$(basename "$0" .sh): lmx-inspect read $1"
}

# nuget_config FEED FILE: a NuGet configuration in FILE whose sources are the folder FEED and nuget.org
# alone.
nuget_config() {
  cat > "$2" <<CONFIG
<?xml version="1.0" encoding="utf-8"?>
<configuration>
  <packageSources>
    <clear />
    <add key="fresh" value="$1" />
    <add key="nuget.org" value="https://api.nuget.org/v3/index.json" />
  </packageSources>
</configuration>
CONFIG
}

# lmx_wine SECONDS PROGRAM ARGUMENTS...: a self-contained .NET program for win-x64 under Wine: the
# Windows build's prefix, no display, no debugger (an unhandled exception then exits non-zero), a
# time limit. Wine's own .NET (mscoree) stays enabled: without it Wine cannot load an IL-only
# assembly. Wine mishandles the runtime's double-mapped executable memory (the runtime's own
# finaliser of dynamic-method code dies with an internal error under Wine, also in a program that
# only collects, with no native code loaded), so W^X is off for these runs.
lmx_wine() {
  env -u DISPLAY -u WAYLAND_DISPLAY WINEPREFIX="$winbuild/wineprefix" WINEDEBUG=-all \
    WINEDLLOVERRIDES=winedbg.exe=d DOTNET_EnableWriteXorExecute=0 \
    timeout --kill-after=10 "$1" /usr/lib/wine/wine64 "${@:2}"
}

# windows_path PATH: the Linux path as Wine's drive Z: names it.
windows_path() { local p="$1"; echo "Z:${p//\//\\}"; }
