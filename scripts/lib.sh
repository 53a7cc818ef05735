# What every script of scripts/ shares, sourced by each: the checkout and its build folders, the
# package's version, the .NET CLI's quiet settings, the checks that an earlier step left what a step
# reads, Wine's name for a Linux path, and the one way a Windows program runs under Wine.
#
#   LMX_BUILD_DIR      the Linux build (default build/)
#   LMX_WIN_BUILD_DIR  the Windows build (default build-win/), whose Wine prefix is wineprefix/
#   LMX_JOBS           parallel jobs (default: the number of cores)

lmx_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
lmx_script="$(basename "$0" .sh)"
build="$(realpath -m "${LMX_BUILD_DIR:-$lmx_root/build}")"
winbuild="$(realpath -m "${LMX_WIN_BUILD_DIR:-$lmx_root/build-win}")"
jobs="${LMX_JOBS:-$(nproc)}"
version="$(sed -n 's:.*<LmxVersion>\(.*\)</LmxVersion>.*:\1:p' "$lmx_root/host/LmxVersion.props")"
# The Windows build's Wine prefix, or another.
lmx_wineprefix="${LMX_WINEPREFIX:-$winbuild/wineprefix}"
# What the Linux build makes that later steps read.
inspect="$build/tools/lmx-inspect/lmx-inspect"
export DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1 DOTNET_SKIP_FIRST_TIME_EXPERIENCE=1

lmx_started=$SECONDS
# lmx_step TEXT: a line of progress with the seconds since the script began.
lmx_step() { echo "$lmx_script: $1 ($((SECONDS - lmx_started)) s)"; }

# lmx_at_exit COMMAND: runs COMMAND (one word, or a string for eval) when the script exits, the last
# one given first.
lmx_exit_commands=()
lmx_at_exit() {
  lmx_exit_commands=("$1" "${lmx_exit_commands[@]}")
  trap 'for lmx_command in "${lmx_exit_commands[@]}"; do eval "$lmx_command"; done' EXIT
}

# require_built STEP FILE...: fails unless every FILE exists, naming the step that makes them.
require_built() {
  local made_by=$1 file
  shift
  for file in "$@"; do
    if [ ! -e "$file" ]; then
      echo "$lmx_script: $file is missing: run $made_by first" >&2
      exit 1
    fi
  done
}

# windows_path PATH: the Linux path as Wine's drive Z: names it.
windows_path() { local p="$1"; echo "Z:${p//\//\\}"; }

# lmx_wine SECONDS PROGRAM ARGUMENTS...: a Windows program under Wine, in the Windows build's prefix
# (LMX_WINEPREFIX names another), with no display and no debug output, killed after SECONDS. The
# same for CTest's emulator (wine-run.sh), the scripts' own runs and the .NET programs. The DLLs it
# turns off:
#   winedbg.exe  an unhandled exception would start the debugger, and the program would exit 0;
#   mshtml       nothing here shows HTML, and a prefix made with it asks to install Gecko.
# Wine's .NET loader (mscoree) stays on: without it Wine cannot load an IL-only assembly, which the
# .NET runtime's own files are. Only the prefix is made without it (lmx_wine_prefix), so that making
# it does not try to install Wine Mono, which no run uses. W^X is off for .NET: Wine mishandles the
# runtime's double-mapped executable memory (its finaliser of dynamic-method code dies with an
# internal error, also in a program that only collects); native programs ignore the setting.
lmx_wine() {
  local wine
  wine="$(command -v wine64 || echo /usr/lib/wine/wine64)"
  env -u DISPLAY -u WAYLAND_DISPLAY WINEPREFIX="$lmx_wineprefix" WINEDEBUG=-all \
    WINEDLLOVERRIDES="winedbg.exe=d;mshtml=d${lmx_wine_extra_overrides:+;$lmx_wine_extra_overrides}" \
    DOTNET_EnableWriteXorExecute=0 timeout --kill-after=10 "$1" "$wine" "${@:2}"
}

lmx_wineserver=/usr/lib/wine/wineserver

# lmx_wine_prefix: makes the Windows build's Wine prefix, once.
lmx_wine_prefix() {
  [ -f "$lmx_wineprefix/system.reg" ] && return 0
  lmx_wine_extra_overrides="mscoree=d" lmx_wine 180 wineboot --init >/dev/null 2>&1 || {
    echo "$lmx_script: wineboot --init failed for $lmx_wineprefix" >&2
    exit 1
  }
  WINEPREFIX="$lmx_wineprefix" timeout 60 "$lmx_wineserver" -w || true
  lmx_step "Wine prefix made"
}

# lmx_wine_session: one Wine server for the prefix, with its system processes, from here until the
# script exits; a script run by one that holds a session uses that one. Without it each run starts
# a server and its services (about 0.8 s) and the server shuts down behind it, and a run that comes
# while it is shutting down can fail to start at all.
lmx_wine_session() {
  [ -n "${LMX_WINE_SESSION:-}" ] && return 0
  lmx_wine_prefix
  export LMX_WINE_SESSION=$$
  lmx_at_exit lmx_wine_session_end
  # Persistent for ten idle minutes at most, should the script die without its exit trap.
  WINEPREFIX="$lmx_wineprefix" "$lmx_wineserver" -p600 </dev/null >/dev/null 2>&1 || true
  # The system processes keep the output of the program that started them open for as long as they
  # live: a silent one starts them, so that no caller's pipe stays open behind the script.
  lmx_wine 120 cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
}
lmx_wine_session_end() {
  WINEPREFIX="$lmx_wineprefix" "$lmx_wineserver" -k 2>/dev/null || true
  WINEPREFIX="$lmx_wineprefix" timeout 60 "$lmx_wineserver" -w 2>/dev/null || true
}

# lmx_log_tail LOG: the end of a failed run's output, repeated with the summary that names it.
lmx_log_tail() {
  echo "$lmx_script: the end of $(basename "$1"):" >&2
  tail -n 40 "$1" | sed 's/^/  | /' >&2
}

# .NET 8 under Wine hangs at the second managed throw of any program, ours or not: its runs are
# short, reported, and not counted.
# lmx_wine_limit RUNTIME SECONDS: the time a run on RUNTIME (net8.0, net10.0) gets under Wine.
lmx_wine_limit() { if [ "$1" = net8.0 ]; then echo 60; else echo "$2"; fi; }
# lmx_wine_counted RUNTIME: true when a failure on RUNTIME under Wine counts.
lmx_wine_counted() { [ "$1" != net8.0 ]; }

# lmx_fresh_packages: the packages folder of the managed tests in $packages, kept for the runtime
# packs, from which any earlier LmxExporter package of the same version is removed, so that only the
# fresh one can stand in.
lmx_fresh_packages() {
  packages="$build/managed-packages"
  rm -rf "$packages/lmxexporter"
}

# check_document DOCUMENT: the package consumers' scene (tests/managed/PackageConsumer/ConsumerScene.cs)
# reads back from DOCUMENT with the Linux lmx-inspect.
check_document() {
  local json
  json="$("$inspect" "$1" --summary)"
  jq -e '.version == 50
         and ([.instances[0].component.properties[].name] == ["Stone", "Gl\u00e4s", "DEFAULT"])
         and .definitions[0].polygonCount == 2 and .cameras[0].name == "3D"' <<<"$json" >/dev/null || {
    echo "$lmx_script: $1 does not read back as the consumer's scene:" >&2
    echo "$json" >&2
    return 1
  }
  echo "$lmx_script: lmx-inspect read $1"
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
export CMAKE_BUILD_PARALLEL_LEVEL="$jobs" CTEST_PARALLEL_LEVEL="$jobs"
