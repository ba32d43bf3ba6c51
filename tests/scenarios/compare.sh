#!/usr/bin/env bash
# compare.sh DRIVER SCRIPT EXPECTED: runs the script and compares its whole output.
set -uo pipefail
driver=$1 script=$2 expected=$3
actual=$("$driver" "$script"; echo "exit=$?")
diff -u --label expected --label actual <(cat "$expected"; echo "exit=0") <(printf '%s\n' "$actual")
