#!/usr/bin/env bash
# Runs a Windows program under Wine for CTest (CMAKE_CROSSCOMPILING_EMULATOR): the build's own
# prefix, no display, no debugger (an unhandled exception then exits non-zero), and a time limit.
#   LMX_WINEPREFIX   the prefix (default: build-win/wineprefix beside this checkout)
#   LMX_WINE_TIMEOUT seconds before the program is killed (default 300)
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX=${LMX_WINEPREFIX:-$here/build-win/wineprefix}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d"
unset DISPLAY WAYLAND_DISPLAY
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
exec timeout --kill-after=10 "${LMX_WINE_TIMEOUT:-300}" "$wine" "$@"
