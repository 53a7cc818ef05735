# What the scripts of scripts/ share, sourced by each: the checkout and its build folders, how many
# jobs a build and CTest run at once, the .NET CLI's quiet settings, and a line of progress.
#
#   LMX_BUILD_DIR      the Linux build of the main command and pack.sh (default build/)
#   LMX_WIN_BUILD_DIR  the Windows build of pack.sh (default build-win/)
#   LMX_JOBS           parallel jobs (default: the number of cores)
# The test command's builds are the folders of its presets (CMakePresets.json).

lmx_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
lmx_script="$(basename "$0" .sh)"
build="$(realpath -m "${LMX_BUILD_DIR:-$lmx_root/build}")"
winbuild="$(realpath -m "${LMX_WIN_BUILD_DIR:-$lmx_root/build-win}")"
jobs="${LMX_JOBS:-$(nproc)}"
export CMAKE_BUILD_PARALLEL_LEVEL="$jobs" CTEST_PARALLEL_LEVEL="$jobs"
export DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1 DOTNET_SKIP_FIRST_TIME_EXPERIENCE=1

lmx_started=$SECONDS
# lmx_step TEXT: a line of progress with the seconds since the script began.
lmx_step() { echo "$lmx_script: $1 ($((SECONDS - lmx_started)) s)"; }
