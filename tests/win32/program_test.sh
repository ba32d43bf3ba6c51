#!/usr/bin/env bash
# program_test.sh SONVEL.exe DRIVE.exe MIDIMAP.dll
# sonvel.exe under Wine, driven from outside the way a user and the system do:
# start with files and hear it play, pause and resume from the tray, the next
# track from the tray menu, a second instance (with files: the first plays
# them), the exit writing mru.ini,
# the restart restoring it, the end of the list, MP3 and WMA, the menu's exit,
# a file that cannot be opened, a Next while an MP3 plays and the ends of the
# tracks after it, media keys, the end of the user's session, the file dialog
# and the about box, MIDI through an output of our own, real key presses in the
# tray menu, the icon after the shell's restart, a program folder that takes no
# files, and a file named outside the ANSI code page.
set -euo pipefail
if [ -z "${SONVEL_WINE_SESSION:-}" ]; then
  exec bash "$(dirname "$0")/session.sh" bash "$0" "$@"
fi
sonvel_exe=$1 drive_exe=$2 midi_driver=$3

# Our MIDI output as the prefix's MIDI mapper, for the processes started here.
cp "$midi_driver" "$WINEPREFIX/drive_c/windows/system32/midimap.dll"
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;midimap=n"
midi_log="$WINEPREFIX/drive_c/midi-events.log"
rm -f "$midi_log"

drive_c="$WINEPREFIX/drive_c"
app="$drive_c/Sonvel"
music="$drive_c/Music"
ini="$app/mru.ini"
rm -rf "$app" "$music"
mkdir -p "$app" "$music"
cp "$sonvel_exe" "$app/sonvel.exe"
cp "$drive_exe" "$app/drive.exe"
work=$(mktemp -d "$SONVEL_WINE_SESSION/program.XXXXXX")

player_pid=""
fail() {
  echo "FAIL: $*" >&2
  timeout 20 wine 'C:\Sonvel\drive.exe' windows - >&2 || true
  [ -f "$ini" ] && { echo "--- mru.ini:" >&2; od -c "$ini" | head -20 >&2; }
  exit 1
}
step() { echo "-- $*"; }

w() { timeout --kill-after=5 60 wine "$@"; }
drive() { w 'C:\Sonvel\drive.exe' "$@" || fail "drive $*"; }

start_player() {  # ARGS...: sonvel.exe in the background
  hush
  timeout --kill-after=5 120 wine 'C:\Sonvel\sonvel.exe' "$@" &
  player_pid=$!
  drive wait Form_1
}
expect_exit_zero() {  # waits for the player's end: it must be exit code 0
  local rc=0
  wait "$player_pid" || rc=$?
  player_pid=""
  [ "$rc" = 0 ] || fail "exit code $rc ($1)"
}

# What the sound server plays is recorded from the start; each check looks at
# what arrived since the previous one, so no check waits for a recorder. The
# recording grows while it is read: od reads the bytes counted, so no pipe
# breaks (pipefail would end the script without a word).
parec -d sonvel_null.monitor --raw --format=s16le --channels=1 --rate=8000 --latency-msec=50 \
  >"$work/sound.raw" 2>/dev/null &
recorder_pid=$!
# A failed step leaves the player to the session's end; the recorder is ours.
locked=0  # the program folder made immutable by a step, and to be freed
trap '[ "$locked" = 0 ] || chattr -i "$ini" "$app"
  kill "$recorder_pid" ${player_pid:+"$player_pid"} 2>/dev/null || true' EXIT
heard=0
hush() { heard=$(stat -c %s "$work/sound.raw"); }  # forget what was played so far
sounding() {  # true when the last half second held sound
  sleep 0.5
  local size
  size=$(stat -c %s "$work/sound.raw")
  local loudest
  loudest=$(od -An -v -td2 -j "$heard" -N $((size - heard)) "$work/sound.raw" |
    awk '{for (i = 1; i <= NF; i++) { v = $i < 0 ? -$i : $i; if (v > m) m = v }} END {print m + 0}')
  heard=$size
  [ "$loudest" -gt 1000 ]
}
wait_sound() {  # until the sink plays sound (on) or is silent for a second (off)
  local quiet=0
  for _ in $(seq 60); do
    if sounding; then
      [ "$1" = on ] && return 0
      quiet=0
    else
      quiet=$((quiet + 1))
      [ "$1" = off ] && [ "$quiet" -ge 2 ] && return 0
    fi
  done
  fail "sound never turned $1 ($2)"
}

# The pitch of what the last half second held, in Hz (0 when it was silent),
# from the crossings of zero at the recording's 8000 samples a second; into hz.
hz=0
pitch() {
  sleep 0.5
  local size
  size=$(stat -c %s "$work/sound.raw")
  hz=$(od -An -v -td2 -j "$heard" -N $((size - heard)) "$work/sound.raw" |
    awk '{for (i = 1; i <= NF; i++) { v = $i; a = v < 0 ? -v : v; if (a > m) m = a
            if (n++ && (v < 0) != (p < 0)) c++; p = v }}
         END { print (m > 1000 && n > 0) ? int(c * 8000 / (2 * n) + 0.5) : 0 }')
  heard=$size
}
wait_pitch() {  # HZ WHAT: until a tone of that pitch (within a tenth) is heard
  for _ in $(seq 60); do
    pitch
    [ "$hz" -gt $(($1 * 9 / 10)) ] && [ "$hz" -lt $(($1 * 11 / 10)) ] && return 0
  done
  fail "never heard $1 Hz ($2)"
}

crlf_file() { printf '%s\r\n' "$@"; }

step "the exe needs only system DLLs"
dlls=$(i686-w64-mingw32-objdump -p "$sonvel_exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')
for dll in $dlls; do
  case $dll in
    advapi32.dll | comdlg32.dll | gdi32.dll | kernel32.dll | msvcrt.dll | ole32.dll | shell32.dll | \
      user32.dll | msvfw32.dll | winmm.dll | comctl32.dll | version.dll) ;;
    *) fail "sonvel.exe needs $dll" ;;
  esac
done

step "the exe carries no debug sections"
if i686-w64-mingw32-objdump -h "$sonvel_exe" | grep -q ' \.debug'; then fail "debug sections in sonvel.exe"; fi

step "tones"
drive tone 'C:\Music\Song One.wav' 225000
drive tone 'C:\Music\Two.wav' 7000
drive tone 'C:\Music\Short A.wav' 2500
drive tone 'C:\Music\Short B.wav' 2500

step "start with two files: the first plays"
start_player 'C:\Music\Song One.wav' 'C:\Music\Two.wav'
wait_sound on "first track"

# Real key presses in the first tray menu of each start: under Wine 8 with a
# virtual desktop only a program's first menu takes them (a minimal program
# with the same calls behaves alike), and none does once another process has
# loaded the common controls (a second start of the player does, and so does
# any user of shell32); the shell's own Start menu still takes them.
step "real keys: Escape closes the tray menu"
read -r spot_x spot_y < <(drive trayspot - | tr -d '\r')
real_click() {  # BUTTON: a real click on the tray icon, the pointer coming from elsewhere
  xdotool mousemove 300 300
  sleep 0.3
  xdotool mousemove "$spot_x" "$spot_y"
  sleep 0.3
  xdotool click "$1"
}
real_click 3
drive menuopen -
xdotool key Escape
drive menugone -
wait_sound on "still the first track"

step "the shell forgets the icon, then announces a new task bar: the icon is back and a click pauses"
drive forget Form_1
real_click 1
for _ in 1 2 3; do sounding || fail "a click on the empty tray reached the player"; done
drive announce -
sleep 1
real_click 1
wait_sound off "paused from the icon that came back"
real_click 1
wait_sound on "resumed from the icon that came back"
drive close Form_1
expect_exit_zero "close after the shell's restart"

step "real keys: a mnemonic chooses its entry in the tray menu"
start_player 'C:\Music\Song One.wav' 'C:\Music\Two.wav'
wait_sound on "first track"
real_click 3
drive menuopen -
xdotool key n  # &Next: the second track
drive menugone -
wait_sound on "second track"

step "a second start without files ends at once with code 0"
rc=0
timeout 60 wine 'C:\Sonvel\sonvel.exe' || rc=$?
[ "$rc" = 0 ] || fail "second instance exit code $rc"
drive wait Form_1

step "tray click pauses, the next one resumes"
drive tray Form_1 left
wait_sound off "paused"
drive tray Form_1 left
wait_sound on "resumed"

step "menu Previous and Next, chosen by characters posted to the menu"
drive menu Form_1 p
wait_sound on "first track again"
drive menu Form_1 n
wait_sound on "second track again"

step "a close from outside ends it with code 0, writing mru.ini"
drive close Form_1
expect_exit_zero "close"
expected="$work/expected.ini"
crlf_file '[MRU]' \
  'Files=A  47C  21C:\Music\Song One.wavC  16C:\Music\Two.wav' \
  "Duration=A  18C   43'45C   40'07" \
  'Folder=C:\MUSIC' \
  'Item=2' \
  '[Options]' \
  'Shuffle=F' >"$expected"
cmp -s "$expected" "$ini" || { od -c "$expected" | head -20 >&2; fail "mru.ini differs"; }

step "restart without arguments restores the list (a deleted file dropped)"
crlf_file '[MRU]' \
  'Files=A  69C  21C:\Music\Song One.wavC  17C:\Music\Gone.wavC  16C:\Music\Two.wav' \
  "Duration=A  27C   43'45C   40'01C   40'07" \
  'Folder=C:\MUSIC' \
  'Item=3' \
  '[Options]' \
  'Shuffle=F' >"$ini"
start_player
wait_sound on "restored track"
drive close Form_1
expect_exit_zero "after restore"
crlf_file '[MRU]' \
  'Files=A  47C  21C:\Music\Song One.wavC  16C:\Music\Two.wav' \
  "Duration=A  18C   43'45C   40'07" \
  'Folder=C:\MUSIC' \
  'Item=1' \
  '[Options]' \
  'Shuffle=F' >"$expected"
cmp -s "$expected" "$ini" || { od -c "$expected" | head -20 >&2; fail "mru.ini after restore differs"; }

step "the end of the list stops on the last track"
start_player 'C:\Music\Short A.wav' 'C:\Music\Short B.wav'
wait_sound on "short tracks"
wait_sound off "end of the list"
# Stopped, not between two tracks: it stays silent longer than a track lasts.
for _ in 1 2 3 4 5 6; do ! sounding || fail "still playing after the end of the list"; done
drive close Form_1
expect_exit_zero "after the end of the list"
grep -q $'^Item=2\r$' "$ini" || fail "the last track is not the current one"
grep -qF "Duration=A  18C   40'02C   40'02"$'\r' "$ini" || fail "short lengths"

step "WMA and MP3 open by their extension, play, and their lengths are measured; menu Exit"
drive tone 'C:\Music\Tone.wav' 3500
lame --quiet -b 64 "$music/Tone.wav" "$music/Tone.mp3" || fail "lame"
ffmpeg -loglevel error -y -i "$music/Tone.wav" -c:a wmav2 -b:a 64k "$music/Tone.wma" || fail "ffmpeg"
start_player 'C:\Music\Tone.wma' 'C:\Music\Tone.mp3'
wait_sound on "WMA"
drive menu Form_1 n
drive appcommand Form_1 13  # stop, so that the MP3 is heard on its own
wait_sound off "stopped"
drive appcommand Form_1 46  # play: the current track from its beginning
wait_sound on "MP3"
drive menu Form_1 x
expect_exit_zero "menu Exit"
grep -qF "Duration=A  18C   40'03C   40'03"$'\r' "$ini" || fail "WMA and MP3 lengths"
grep -q $'^Item=2\r$' "$ini" || fail "the MP3 track is not current"

step "a file the media window cannot open: its error box, length 0'00, the next file plays"
echo "not a sound" >"$music/Bad.wav"
hush
timeout --kill-after=5 120 wine 'C:\Sonvel\sonvel.exe' 'C:\Music\Bad.wav' 'C:\Music\Two.wav' &
player_pid=$!
drive dismiss "MCI Error"
drive wait Form_1
wait_sound on "the track after the one that cannot be opened"
drive close Form_1
expect_exit_zero "after a failed start"
grep -qF "Duration=A  18C   40'00C   40'07"$'\r' "$ini" || fail "lengths with a bad file"

step "a Next while an MP3 plays: the MP3 after it plays to its end, and the next track starts"
drive tone 'C:\Music\Low.wav' 30000 440
drive tone 'C:\Music\Middle.wav' 3000 660
drive tone 'C:\Music\High.wav' 30000 880
lame --quiet -b 64 "$music/Low.wav" "$music/Low.mp3" || fail "lame"
lame --quiet -b 64 "$music/Middle.wav" "$music/Middle.mp3" || fail "lame"
start_player 'C:\Music\Low.mp3' 'C:\Music\Middle.mp3' 'C:\Music\High.wav'
wait_pitch 440 "the first MP3"
drive menu Form_1 n
wait_pitch 660 "the MP3 after the Next"
wait_pitch 880 "the track after that MP3's end"
drive close Form_1
expect_exit_zero "after the MP3s"

step "a second start hands its file to the first, which plays it; --enqueue adds a folder after it"
mkdir -p "$music/Handed/Sub"
cp "$music/Middle.wav" "$music/Handed/a.wav"
cp "$music/Middle.wav" "$music/Handed/Sub/b.wav"
start_player 'C:\Music\Low.wav'
wait_pitch 440 "the first copy's track"
rc=0
timeout 60 wine 'C:\Sonvel\sonvel.exe' 'C:\Music\High.wav' || rc=$?
[ "$rc" = 0 ] || fail "second start with a file: exit code $rc"
wait_pitch 880 "the file the second start handed over"
rc=0
timeout 60 wine 'C:\Sonvel\sonvel.exe' --enqueue 'C:\Music\Handed' || rc=$?
[ "$rc" = 0 ] || fail "second start with --enqueue: exit code $rc"
drive wait Form_1
wait_pitch 880 "the track plays on after --enqueue"
drive close Form_1
expect_exit_zero "after the handed files"
crlf_file '[MRU]' \
  'Files=A  78C  17C:\Music\High.wavC  25C:\Music\Handed\Sub\b.wavC  21C:\Music\Handed\a.wav' \
  "Duration=A  27C   40'30C   40'03C   40'03" \
  'Folder=C:\MUSIC' \
  'Item=1' \
  '[Options]' \
  'Shuffle=F' >"$expected"
cmp -s "$expected" "$ini" || { od -c "$ini" | head -20 >&2; fail "mru.ini after the handed files differs"; }

step "media keys and commands: the keyboard's play/pause key, then next and stop"
start_player 'C:\Music\Song One.wav' 'C:\Music\Two.wav'
wait_sound on "first track"
xdotool key XF86AudioPlay || fail "xdotool"
wait_sound off "the play/pause key pauses"
xdotool key XF86AudioPlay || fail "xdotool"
wait_sound on "the play/pause key resumes"
drive appcommand Form_1 11
wait_sound on "next track"
drive appcommand Form_1 13
wait_sound off "stop"

step "the end of the session saves the playlist and ends with 0"
drive endsession Form_1
expect_exit_zero "end of the session"
grep -q $'^Item=2\r$' "$ini" || fail "the current track after next"

step "a settings file that is a folder does not hold the end of the session"
mv "$ini" "$work/mru.ini.kept"
mkdir "$ini"
start_player 'C:\Music\Two.wav'
drive endsession Form_1
expect_exit_zero "end of the session with a folder for mru.ini"
grep -q "Error opening a file INI" "$app/ErrorLog.htm" || fail "the box was not written to the log"
rmdir "$ini"
mv "$work/mru.ini.kept" "$ini"

step "no playable argument: a tray click opens the file dialog; the picked files, sorted, play"
mkdir -p "$music/Pick"
for name in b a C; do drive tone "C:\\Music\\Pick\\$name.wav" 20000; done
start_player 'C:\Music\Missing.wav'
drive tray Form_1 left
drive choose "Select a File(s)" 'C:\Music\Pick' '"b.wav" "a.wav" "C.wav"'
wait_sound on "picked files"

step "the about box comes and goes while the track plays; exit from the menu"
drive menu Form_1 b
drive dismiss "About"
wait_sound on "after the about box"
drive menu Form_1 x
expect_exit_zero "menu Exit after Open"
crlf_file '[MRU]' \
  'Files=A  72C  19C:\Music\Pick\C.wavC  19C:\Music\Pick\a.wavC  19C:\Music\Pick\b.wav' \
  "Duration=A  27C   40'20C   40'20C   40'20" \
  'Folder=C:\MUSIC\PICK' \
  'Item=1' \
  '[Options]' \
  'Shuffle=F' >"$expected"
cmp -s "$expected" "$ini" || { od -c "$expected" | head -20 >&2; fail "mru.ini after Open differs"; }

step "a MIDI file plays through the sequencer, and its end starts the next track"
drive note 'C:\Music\Note.mid' 2000
start_player 'C:\Music\Note.mid' 'C:\Music\Two.wav'
for _ in $(seq 60); do grep -qx 604590 "$midi_log" 2>/dev/null && break; sleep 0.5; done
grep -qx 604590 "$midi_log" || fail "the note was never played"
wait_sound on "the track after the MIDI file"
grep -qx 404580 "$midi_log" || fail "the note was never released"
drive close Form_1
expect_exit_zero "after MIDI"
grep -qF "Duration=A  18C   40'02C   40'07"$'\r' "$ini" || fail "MIDI length"
grep -q $'^Item=2\r$' "$ini" || fail "the track after the MIDI file is not current"

step "a program folder that takes no files: mru.ini goes to %APPDATA%\\Sonvel and comes back from there"
# The folder and its mru.ini are made immutable: Wine's server opens files for
# the program, so only the file system itself can refuse them.
if chattr +i "$ini" "$app" 2>/dev/null; then
  locked=1
  appdata=$(winepath -u "$(w cmd /c 'echo %APPDATA%' | tr -d '\r')")
  settings="$appdata/Sonvel/mru.ini"
  rm -f "$settings"
  cp "$ini" "$work/program-folder.ini"
  start_player 'C:\Music\Song One.wav' 'C:\Music\Two.wav'
  wait_sound on "playing from a folder that takes no files"
  drive close Form_1
  expect_exit_zero "close in a folder that takes no files"
  cmp -s "$ini" "$work/program-folder.ini" || fail "the program folder's mru.ini changed"
  grep -qF 'Files=A  47C  21C:\Music\Song One.wavC  16C:\Music\Two.wav'$'\r' "$settings" ||
    fail "no list in $settings"
  # The program folder's own list names other files: the one that comes back is the saved one.
  start_player
  wait_sound on "the list restored from %APPDATA%"
  drive menu Form_1 n
  drive close Form_1
  expect_exit_zero "restored from %APPDATA%"
  grep -qF 'C:\Music\Song One.wav' "$settings" || fail "the restore did not read $settings"
  grep -q $'^Item=2\r$' "$settings" || fail "the current track was not saved to $settings"
  chattr -i "$ini" "$app"
  locked=0
else
  echo "-- skipped: this file system cannot make a folder refuse new files"
fi

step "a file named outside the code page, chosen in the dialog, plays and comes back"
cp "$music/Two.wav" "$music/日本.wav"
start_player 'C:\Music\Missing.wav'
drive tray Form_1 left
look=$(drive dialog "Select a File(s)" | tr -d '\r')
[ "$look" = "owner=Form_1 centred=yes taskbar=yes readonly=hidden filter=Audio Files (*.mp3;*.wma;*.wav;*.mid)" ] ||
  fail "the Open dialog: $look"
drive choose "Select a File(s)" 'C:\Music' '"日本.wav"'
wait_sound on "the file named outside the code page"
drive close Form_1
expect_exit_zero "after the file named outside the code page"
grep -qF 'Files=A  28C  23C:\Music\?65E5?672C.wav'$'\r' "$ini" || fail "the name is not kept in mru.ini"
start_player
wait_sound on "the file named outside the code page, restored"
drive close Form_1
expect_exit_zero "after its restore"

echo "PASS"
