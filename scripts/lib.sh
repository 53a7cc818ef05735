# What the scripts of scripts/ share, sourced by each: the checkout and its build folders, the
# package's version, how many jobs a build and CTest run at once, the .NET CLI's quiet settings, a
# line of progress, and commands to run at exit.
#
#   LMX_BUILD_DIR      the Linux build of the main command and pack.sh (default build/)
#   LMX_WIN_BUILD_DIR  the Windows build of pack.sh (default build-win/)
#   LMX_JOBS           parallel jobs (default: the number of cores)
# The test command's builds are the folders of its presets (CMakePresets.json).

lmx_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
lmx_script="$(basename "$0" .sh)"
build="$(realpath -m "${LMX_BUILD_DIR:-$lmx_root/build}")"
winbuild="$(realpath -m "${LMX_WIN_BUILD_DIR:-$lmx_root/build-win}")"
version="$(sed -n 's:.*<LmxVersion>\(.*\)</LmxVersion>.*:\1:p' "$lmx_root/host/LmxVersion.props")"
jobs="${LMX_JOBS:-$(nproc)}"
export CMAKE_BUILD_PARALLEL_LEVEL="$jobs" CTEST_PARALLEL_LEVEL="$jobs"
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
