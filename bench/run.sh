#!/usr/bin/env bash
# Builds the Release binary and prints the desktop build's figures, each a
# median, measured in a private session (Xvfb, D-Bus, a test tray host, tint2
# for XEmbed), with each installed peer (Audacious, qmmp) run alternately beside it.
#   SONVEL_BENCH_RUNS (5), SONVEL_BENCH_CPU_SECONDS (30), SONVEL_BENCH_FILES (1000),
#   SONVEL_BENCH_ENTRIES (10000), SONVEL_BENCH_CACHE (~/.cache/sonvel-bench),
#   SONVEL_BENCH_CHANGES (2000), SONVEL_BENCH_PLAYER (another build's bin/sonvel),
#   SONVEL_BENCH_ONLY (one of start idle play lengths track gap changes first many xembed menu),
#   SONVEL_BENCH_WRAP, SONVEL_BENCH_PEERS (comma-separated; empty: none); bench/README.md tells what each figure is
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install-deps.sh" "$here/bench/packages.txt"
cmake -S "$here" -B "$here/build-bench" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$here/build-bench" -j "$(nproc)" --target sonvel_bench >/dev/null
export GST_REGISTRY_1_0=${GST_REGISTRY_1_0:-$here/build-bench/gst-registry.bin}
exec "$here/build-bench/bin/sonvel_bench"
