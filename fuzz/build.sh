#!/usr/bin/env bash
# Builds the libFuzzer targets with Debian's clang (clang, libclang-rt-14-dev)
# into the folder given, build-fuzz/ by default. Run it (new inputs go to the
# first folder, the seeds stay as they are):
#   mkdir -p build-fuzz/corpus && build-fuzz/ini_fuzz -max_total_time=60 build-fuzz/corpus fuzz/corpus/ini
#   mkdir -p build-fuzz/lengths && build-fuzz/length_fuzz -max_total_time=60 build-fuzz/lengths fuzz/corpus/lengths
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-fuzz}
for pkg in clang libclang-rt-14-dev; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$pkg"
  fi
done
mkdir -p "$out"
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I. fuzz/ini_fuzz.cpp framework/services/ini_encoding.cpp runtime/numbers.cpp \
  platform/portable/profile.cpp runtime/value.cpp -o "$out/ini_fuzz"
media=platform/desktop/media
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I. fuzz/length_fuzz.cpp $media/byte_window.cpp $media/id3v2_tags.cpp $media/flac_length.cpp \
  $media/ogg_length.cpp $media/mp4_length.cpp $media/mp3_length.cpp $media/asf_length.cpp \
  $media/played_container.cpp -o "$out/length_fuzz"
echo "built $out/ini_fuzz and $out/length_fuzz"
