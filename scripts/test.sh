#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"

# Further builds with tests of their own (the Windows build under Wine).
for extra in scripts/test.d/*.sh; do
  [ -e "$extra" ] || continue
  bash "$extra"
done

ctest --test-dir build --output-on-failure -j "$jobs" --timeout 900
