#!/usr/bin/env bash
# Runs a Windows program under Wine: CTest's emulator for the mingw preset, and the README's way to
# run the Windows benchmarks; the managed tests run theirs through it too (tests/managed/Runs/Wine.cs).
#   bash scripts/wine-run.sh PROGRAM.exe ARGUMENTS...
#   LMX_WINEPREFIX    the Wine prefix (default: wineprefix/ in the Windows build, build-win/)
#   LMX_WINE_TIMEOUT  seconds before the program is killed (default 300)
# No display and no debug output. The DLLs it turns off: winedbg.exe (an unhandled exception would
# start the debugger, and the program would exit 0) and mshtml (nothing here shows HTML, and a
# prefix made with it asks to install Gecko). Wine's .NET loader (mscoree) stays on: without it Wine
# cannot load an IL-only assembly, which the .NET runtime's own files are; only the prefix is made
# without it, so that making it does not try to install Wine Mono. W^X is off for .NET: Wine
# mishandles the runtime's double-mapped executable memory; native programs ignore the setting.
set -uo pipefail
prefix="${LMX_WINEPREFIX:-$(cd "$(dirname "$0")/.." && pwd)/build-win/wineprefix}"
wine="$(command -v wine64 || echo /usr/lib/wine/wine64)"
server=/usr/lib/wine/wineserver
export WINEPREFIX="$prefix" WINEDEBUG=-all DOTNET_EnableWriteXorExecute=0
unset DISPLAY WAYLAND_DISPLAY

# The prefix, made once; and one Wine server for the runs that follow each other, persistent for a
# minute after the last: without it each run starts a server and its services (about 0.8 s), and a
# run that comes while one shuts down can fail to start. The services keep the output of the program
# that started them open for as long as they live, so a silent run starts them. One caller at a time
# (the lock's descriptor closed for what stays running, which would hold the lock).
mkdir -p "$(dirname "$prefix")"
{
  flock 9
  if [ ! -f "$prefix/system.reg" ]; then
    WINEDLLOVERRIDES="mscoree=d;mshtml=d;winedbg.exe=d" timeout 180 "$wine" wineboot --init </dev/null >/dev/null 2>&1 9>&- ||
      { echo "wine-run: wineboot --init failed for $prefix" >&2; exit 1; }
    timeout 60 "$server" -w 9>&-
  fi
  if "$server" -p60 </dev/null >/dev/null 2>&1 9>&-; then
    WINEDLLOVERRIDES="winedbg.exe=d;mshtml=d" timeout 120 "$wine" cmd.exe /c exit </dev/null >/dev/null 2>&1 9>&-
  fi
} 9>"$prefix.lock"

export WINEDLLOVERRIDES="winedbg.exe=d;mshtml=d"
exec timeout --kill-after=10 "${LMX_WINE_TIMEOUT:-300}" "$wine" "$@"
