#!/usr/bin/env bash
# wine_gap.sh [BUILD]: the silence that the Windows build leaves between two
# tracks under Wine, where the system's MCI plays them (one device per track,
# closed at its end notification before the next one opens). Two 1 s tones,
# 440 Hz then 660 Hz, as WAV and as LAME-tagged MP3, recorded from the Wine
# session's PulseAudio null sink; the longest silence with sound on both
# sides, per run. BUILD is the Windows build folder (build-win32) with the
# targets sonvel and sonvel_drive built. Numbers only: nothing is asserted.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build-win32}" && pwd)
if [ -z "${SONVEL_WINE_SESSION:-}" ]; then
  exec bash "$here/tests/win32/session.sh" bash "$0" "$build"
fi
runs=${SONVEL_BENCH_RUNS:-3}
app="$WINEPREFIX/drive_c/Sonvel" music="$WINEPREFIX/drive_c/Music"
work=$(mktemp -d "$SONVEL_WINE_SESSION/gap.XXXXXX")
mkdir -p "$app" "$music"
cp "$build/bin/sonvel.exe" "$app/sonvel.exe"
cp "$build/bin/sonvel_drive.exe" "$app/drive.exe"
for hz in 440 660; do
  sox -n -r 44100 -c 2 -b 16 "$music/tone$hz.wav" synth 1 sine "$hz" vol 0.5
  lame --quiet -b 192 "$music/tone$hz.wav" "$music/tone$hz.mp3"
done

# A silent stream with a short latency beside the player keeps the null sink
# rendering in real time: under a long-buffered stream alone it renders ahead
# and rewinds, and its monitor loses what a rewind takes back.
pacat --playback --device=sonvel_null --raw --format=s16le --rate=44100 --channels=1 \
  --latency-msec=10 </dev/zero &
silence=$!
trap 'kill "$silence" 2>/dev/null || true' EXIT
sleep 1  # the sink settles on the silent stream's short latency

w() { timeout --kill-after=5 60 wine "$@"; }

loud() {  # RAW FILE: true once it holds a sample above 1000
  od -An -v -td2 -w2 "$1" | awk '{ if ($1 > 1000 || $1 < -1000) { found = 1; exit } } END { exit !found }'
}

# The longest run of samples at or below 512 between two louder ones, in ms;
# "-" when the recording does not hold both tracks (under 1.8 s of sound).
longest_inner_silence() {  # RAW FILE (s16le, mono, 44100 Hz)
  od -An -v -td2 -w2 "$1" | awk '
    { v = $1 < 0 ? -$1 : $1
      if (v > 512) {
        if (heard && run > longest) longest = run
        if (!heard) first = NR
        heard = 1; run = 0; last = NR
      } else run++ }
    END { if (last - first < 1.8 * 44100) print "-"; else printf "%.2f\n", 1000 * longest / 44100 }'
}

for kind in wav mp3; do
  gaps=()
  for _ in $(seq "$runs"); do
    raw="$work/$kind.raw"
    parec -d sonvel_null.monitor --raw --format=s16le --channels=1 --rate=44100 \
      --latency-msec=10 >"$raw" 2>/dev/null &
    recorder=$!
    sleep 0.5
    rm -f "$app/mru.ini"
    timeout --kill-after=5 60 wine 'C:\Sonvel\sonvel.exe' "C:\\Music\\tone440.$kind" \
      "C:\\Music\\tone660.$kind" >/dev/null 2>&1 &
    player=$!
    w 'C:\Sonvel\drive.exe' wait Form_1 >/dev/null
    for _ in $(seq 100); do loud "$raw" && break; sleep 0.2; done
    sleep 2.6  # both tracks from the start of the first
    w 'C:\Sonvel\drive.exe' close Form_1 >/dev/null || true
    wait "$player" || true
    kill "$recorder" 2>/dev/null || true
    wait "$recorder" 2>/dev/null || true
    gaps+=("$(longest_inner_silence "$raw")")
  done
  echo "silence between two tracks under Wine ($kind, recorded output): ${gaps[*]} ms"
done
