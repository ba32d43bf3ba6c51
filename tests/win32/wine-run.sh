#!/usr/bin/env bash
# wine-run.sh PROGRAM.exe [ARGS...]: runs a Windows program in the current Wine
# session (or in a session of its own), with a time limit; its exit code is the
# program's, 124 when it ran out of time.
set -euo pipefail
if [ -z "${SONVEL_WINE_SESSION:-}" ]; then
  exec bash "$(dirname "$0")/session.sh" bash "$0" "$@"
fi
# The output goes through a file: a Wine service that the program happens to
# start would inherit a pipe and keep the reader waiting long after the end.
output=$(mktemp "$SONVEL_WINE_SESSION/output.XXXXXX")
rc=0
timeout --kill-after=10 "${SONVEL_WINE_TIMEOUT:-240}" wine "$@" >"$output" 2>&1 || rc=$?
grep -v '^ALSA lib' "$output" || true
rm -f "$output"
exit "$rc"
