#!/usr/bin/env bash
# unparsable.sh DRIVER: a line the driver cannot parse ends the run with status 2,
# its number on standard error, after the output of the lines before it.
set -uo pipefail
driver=$1
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
check() {  # script, expected output, expected line number
  local output status
  output=$(printf '%b' "$1" | "$driver" - 2>"$errors")
  status=$?
  if [ "$status" -ne 2 ] || [ "$output" != "$2" ] || ! grep -q "line $3:" "$errors"; then
    echo "script: $1"; echo "status $status, output: $output"; cat "$errors"; exit 1
  fi
}
check 'show\nfrobnicate\nshow\n' 'state=none' 2
check 'media a.mp3 loud\n' '' 1
check '# comment\n\nstart "unclosed\n' '' 3
check 'wait -5\n' '' 1
check 'click sideways\n' '' 1
check '| stray\n' '' 1
check 'put x\n| a\n| b\nshow file x\nrandom 1 two\n' $'a\nb' 5
check 'show everything\n' '' 1
