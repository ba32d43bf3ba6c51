#!/usr/bin/env bash
# session.sh COMMAND [ARGS...]
# Runs COMMAND inside a Wine session of its own: a fresh 32-bit prefix in a
# temporary folder, our own X server (Wine's virtual desktop on, so the tray
# needs no window manager), a PulseAudio null sink for sound, and no crash
# dialog. Every process started here is ended by its PID; the prefix's own
# processes through its wineserver. The exit code is COMMAND's.
set -euo pipefail

root=$(mktemp -d "${TMPDIR:-/tmp}/sonvel-wine.XXXXXX")
xvfb_pid="" pulse_pid="" server_pid=""

stop() {  # PID: ends one process we started, waiting briefly before forcing it
  local pid=$1
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null || true
}

cleanup() {
  local rc=$?
  set +e
  if [ -n "$server_pid" ]; then
    timeout 20 wineserver -k >/dev/null 2>&1
    stop "$server_pid"
  fi
  stop "$pulse_pid"
  stop "$xvfb_pid"
  wait 2>/dev/null
  rm -rf "$root"
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

log() { echo "wine session: $*" >&2; }
fail() { log "$*"; for f in "$root"/*.log; do [ -e "$f" ] && { echo "--- $f" >&2; tail -20 "$f" >&2; }; done; exit 1; }

# X server; it picks a free display and tells us which.
exec {display_fd}>"$root/display"
Xvfb -displayfd "$display_fd" -screen 0 1024x768x24 -nolisten tcp >"$root/xvfb.log" 2>&1 &
xvfb_pid=$!
exec {display_fd}>&-
for _ in $(seq 100); do [ -s "$root/display" ] && break; sleep 0.1; done
[ -s "$root/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$root/display")"

# Sound: a null sink whose monitor the tests can record.
mkdir -p "$root/pulse"
export PULSE_SERVER="unix:$root/pulse/native"
HOME="$root" XDG_CONFIG_HOME="$root/pulse" XDG_RUNTIME_DIR="$root/pulse" \
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
  -L "module-null-sink sink_name=sonvel_null rate=44100" \
  -L "module-native-protocol-unix socket=$root/pulse/native auth-anonymous=1" \
  >"$root/pulse.log" 2>&1 &
pulse_pid=$!
for _ in $(seq 100); do [ -S "$root/pulse/native" ] && break; sleep 0.1; done
[ -S "$root/pulse/native" ] || fail "PulseAudio did not start"
export PULSE_SINK=sonvel_null

# The prefix, served by a wineserver we start ourselves.
export WINEPREFIX="$root/prefix" WINEARCH=win32 WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
export XDG_CACHE_HOME="$root/cache" GST_REGISTRY_1_0="$root/cache/gst-registry.bin"
# Wine makes its server's folder (wine-XXXXXX) under TMPDIR: inside the session,
# it goes with the session.
export TMPDIR="$root/tmp"
mkdir -p "$WINEPREFIX" "$XDG_CACHE_HOME" "$TMPDIR"
wineserver -f -p >"$root/wineserver.log" 2>&1 &
server_pid=$!
timeout 120 wineboot -i >"$root/wineboot.log" 2>&1 || fail "wineboot failed"
cat >"$root/settings.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="800x600"

[HKEY_CURRENT_USER\Software\Wine\Drivers]
"Audio"="pulse"
REG
reg_file="Z:${root//\//\\}\\settings.reg"
timeout 60 wine regedit /S "$reg_file" >"$root/regedit.log" 2>&1 ||
  fail "the prefix settings could not be written"
# The desktop process started by wineboot predates the settings: end the
# prefix's processes and its server, and serve it anew.
timeout 20 wineserver -k >/dev/null 2>&1 || true
stop "$server_pid"
wineserver -f -p >>"$root/wineserver.log" 2>&1 &
server_pid=$!
# Start the prefix's own background processes (services, the desktop) now,
# with their output in a log: started later by a test program, they would
# inherit its output and keep a test runner waiting for the end of it.
timeout 60 wine regedit /S "$reg_file" >"$root/desktop.log" 2>&1 ||
  fail "the prefix did not start again"

export SONVEL_WINE_SESSION="$root"
"$@"
