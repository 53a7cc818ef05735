#!/usr/bin/env bash
# Runs a Windows program of the Windows build under Wine (lmx_wine of scripts/lib.sh): CTest's
# emulator for the mingw preset, and the README's way to run the Windows benchmarks.
#   LMX_WINE_TIMEOUT  seconds before the program is killed (default 300)
#   bash scripts/wine-run.sh PROGRAM.exe ARGUMENTS...
set -uo pipefail
source "$(dirname "$0")/lib.sh"
lmx_wine "${LMX_WINE_TIMEOUT:-300}" "$@"
