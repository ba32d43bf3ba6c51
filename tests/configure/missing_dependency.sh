#!/usr/bin/env bash
# missing_dependency.sh SOURCE_DIR: a configure of the desktop build that cannot
# find Qt 6, or GStreamer through pkg-config, stops and names what to install.
set -uo pipefail
source_dir=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/sonvel-configure.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

failed=0
# what is hidden | the environment and options that hide it | what the message names
while IFS='|' read -r what env options expected; do
  log=$scratch/$what.log
  if env $env cmake -S "$source_dir" -B "$scratch/$what" $options >"$log" 2>&1; then
    echo "without $what: the configure succeeded"
    failed=1
  elif ! tr -s ' \n' ' ' <"$log" | grep -qF "$expected"; then
    echo "without $what: the message does not name $expected:"
    cat "$log"
    failed=1
  fi
done <<'CASES'
qt||-DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON|install qt6-base-dev
gstreamer|PKG_CONFIG_LIBDIR=/nonexistent PKG_CONFIG_PATH=||install libgstreamer1.0-dev and libgstreamer-plugins-base1.0-dev
CASES
exit $failed
