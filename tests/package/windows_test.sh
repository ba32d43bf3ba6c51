#!/usr/bin/env bash
# windows_test.sh SETUP.exe PORTABLE.zip DRIVE.exe
# The Windows packages under Wine as a user gets them: the zip's program runs
# from a drive of its own (a USB stick) and keeps mru.ini beside it; the
# installer, silent, puts the program, its Start-menu entry and its "Open with"
# registration in place without taking the default player; the installed
# program plays; the silent uninstaller removes all of it but the playlist,
# and with /REMOVESETTINGS the playlist too. The packages' version is the
# program's own.
set -euo pipefail
if [ -z "${SONVEL_WINE_SESSION:-}" ]; then
  exec bash "$(dirname "$0")/../win32/session.sh" bash "$0" "$@"
fi
setup=$(realpath "$1") zip=$(realpath "$2") drive_exe=$(realpath "$3")
# No menu entries or file types of the prefix may reach the real desktop.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
export XDG_DATA_HOME="$SONVEL_WINE_SESSION/data"
work=$(mktemp -d "$SONVEL_WINE_SESSION/packages.XXXXXX")
cp "$drive_exe" "$WINEPREFIX/drive_c/drive.exe"

fail() { echo "FAIL: $*" >&2; exit 1; }
step() { echo "-- $*"; }
w() { timeout --kill-after=5 120 wine "$@"; }
drive() { w 'C:\drive.exe' "$@" || fail "drive $*"; }
unix_path() { winepath -u "$1" 2>/dev/null; }
folder_of() { unix_path "$(w cmd /c echo "%$1%" | tr -d '\r')"; }  # a shell folder by its variable
key_exists() { w reg query "$@" >/dev/null 2>&1; }

# What the sound server plays is recorded from here on.
parec -d sonvel_null.monitor --raw --format=s16le --channels=1 --rate=8000 --latency-msec=50 \
  >"$work/sound.raw" 2>/dev/null &
recorder_pid=$!
player_pid=""
trap 'kill "$recorder_pid" ${player_pid:+"$player_pid"} 2>/dev/null || true' EXIT

plays() {  # WINDOWS_EXE: started with a tone, it is heard, and a close ends it with 0
  drive tone 'C:\tone.wav' 4000
  local from
  from=$(stat -c %s "$work/sound.raw")
  timeout --kill-after=5 120 wine "$1" 'C:\tone.wav' &
  player_pid=$!
  drive wait Form_1
  local loudest=0
  for _ in $(seq 60); do
    loudest=$(tail -c +$((from + 1)) "$work/sound.raw" | od -An -v -td2 |
      awk '{for (i = 1; i <= NF; i++) { v = $i < 0 ? -$i : $i; if (v > m) m = v }} END {print m + 0}')
    [ "$loudest" -gt 1000 ] && break
    sleep 0.5
  done
  [ "$loudest" -gt 1000 ] || fail "$1 played nothing"
  drive close Form_1
  local rc=0
  wait "$player_pid" || rc=$?
  player_pid=""
  [ "$rc" = 0 ] || fail "$1 ended with $rc"
}

step "the zip holds the stripped program, README.txt and LICENSE.txt"
unzip -q "$zip" -d "$work/stick"
[ "$(cd "$work/stick" && find . -type f | sort | tr '\n' ' ')" = \
  "./Sonvel/LICENSE.txt ./Sonvel/README.txt ./Sonvel/sonvel.exe " ] || fail "zip contents"
! i686-w64-mingw32-objdump -h "$work/stick/Sonvel/sonvel.exe" | grep -q '\.debug' ||
  fail "the zip's sonvel.exe has debug sections"
grep -q $'\r$' "$work/stick/Sonvel/README.txt" || fail "README.txt without Windows line ends"
version=$(basename "$zip" | sed -n 's/^sonvel-\(.*\)-win32\.zip$/\1/p')
exe_version=$(strings -el "$work/stick/Sonvel/sonvel.exe" | grep -A1 -x ProductVersion | tail -n1)
[ "$exe_version" = "$version" ] || fail "sonvel.exe is version '$exe_version', the zip '$version'"

step "the zip's program plays from a stick and keeps mru.ini beside it"
ln -s "$work/stick" "$WINEPREFIX/dosdevices/u:"
plays 'U:\Sonvel\sonvel.exe'
grep -q 'tone.wav' "$work/stick/Sonvel/mru.ini" || fail "no mru.ini beside the zip's program"

step "a silent install for the user"
w "$setup" /S || fail "the installer failed"
programs=$(folder_of LOCALAPPDATA)/Programs/Sonvel
start_menu=$(folder_of APPDATA)"/Microsoft/Windows/Start Menu/Programs"
for f in sonvel.exe Uninstall.exe README.txt LICENSE.txt; do
  [ -f "$programs/$f" ] || fail "$f is not installed"
done
[ -f "$start_menu/Sonvel.lnk" ] || fail "no Start-menu entry"

step "the registry: uninstall entry, Open with for each type, the default untouched"
classes='HKCU\Software\Classes'
uninstall='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Sonvel'
w reg query "$uninstall" /v QuietUninstallString | grep -qi 'Uninstall.exe" /S' ||
  fail "no quiet uninstall entry"
w reg query "$uninstall" /v DisplayVersion | grep -q "REG_SZ[[:space:]]*$version"$'\r''\?$' ||
  fail "the installer is not version $version"
w reg query "$classes\\Sonvel.AudioFile\\shell\\open\\command" /ve | grep -qi 'Programs\\Sonvel\\sonvel.exe' ||
  fail "no open command"
for ext in mp3 wma wav mid; do
  key_exists "$classes\\.$ext\\OpenWithProgids" /v Sonvel.AudioFile || fail ".$ext not in Open with"
  ! w reg query "$classes\\.$ext" /ve 2>/dev/null | grep -qi sonvel || fail ".$ext was taken over"
done
key_exists 'HKCU\Software\RegisteredApplications' /v Sonvel || fail "not a registered application"

step "the installed program plays and keeps mru.ini in its folder"
plays "$(winepath -w "$programs/sonvel.exe")"
[ -f "$programs/mru.ini" ] || fail "no mru.ini beside the installed program"

uninstall_silently() {  # ARGS: the uninstaller runs from a copy of itself; wait for its end
  w "$(winepath -w "$programs/Uninstall.exe")" /S "$@" || fail "the uninstaller failed"
  for _ in $(seq 120); do [ -e "$programs/Uninstall.exe" ] || break; sleep 0.5; done
  for _ in $(seq 40); do key_exists "$uninstall" || break; sleep 0.5; done
}
registered() {  # true while any key or value of the installer is left
  key_exists "$uninstall" || key_exists "$classes\\Sonvel.AudioFile" ||
    key_exists "$classes\\Applications\\sonvel.exe" || key_exists 'HKCU\Software\Sonvel' ||
    key_exists 'HKCU\Software\RegisteredApplications' /v Sonvel ||
    key_exists "$classes\\.wav\\OpenWithProgids" /v Sonvel.AudioFile
}

step "a silent uninstall removes the program, its entry and its keys, and keeps mru.ini"
uninstall_silently
[ "$(ls -A "$programs")" = mru.ini ] || fail "left in the program folder: $(ls -A "$programs")"
[ ! -e "$start_menu/Sonvel.lnk" ] || fail "the Start-menu entry stays"
! registered || fail "registry entries stay"

step "installed again, an uninstall with /REMOVESETTINGS removes mru.ini and the folder"
w "$setup" /S || fail "the second install failed"
[ -f "$programs/mru.ini" ] || fail "the install lost mru.ini"
uninstall_silently /REMOVESETTINGS
[ ! -e "$programs" ] || fail "left: $(ls -A "$programs")"
! registered || fail "registry entries stay"
echo "PASS"
