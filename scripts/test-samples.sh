#!/usr/bin/env bash
# The main command as a new user runs it, after scripts/test-native.sh has built build/: in a fresh
# folder, where it must write the sample house and leave nothing of its own in the temporary folder.
# (The sample host's xunit tests are the managed step's.)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$lmx_root"
work="$(mktemp -d "${TMPDIR:-/tmp}/lmx-samples.XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir "$work/run" "$work/tmp"
(cd "$work/run" && TMPDIR="$work/tmp" bash "$lmx_root/scripts/run-sample.sh")
build/tools/lmx-inspect/lmx-inspect "$work/run/sample-house.lmx" --summary >/dev/null
# Its log is its own to remove (what dotnet keeps there is dotnet's).
if compgen -G "$work/tmp/lmx-run-sample.*" >/dev/null; then
  echo "test-samples: the main command left its log in the temporary folder" >&2
  exit 1
fi
echo "test-samples: the main command passed"
