#!/usr/bin/env bash
# Builds the libFuzzer targets with Debian's clang (clang, libclang-rt-14-dev)
# into the folder given, build-fuzz/ by default. Run it (new inputs go to the
# first folder, the seeds stay as they are):
#   mkdir -p build-fuzz/corpus && build-fuzz/ini_fuzz -max_total_time=60 build-fuzz/corpus fuzz/corpus/ini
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
echo "built $out/ini_fuzz"
