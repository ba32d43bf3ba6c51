#!/usr/bin/env bash
# Installs what the player needs, builds it and starts it with the given files.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target sonvel
cd "$OLDPWD"
exec "$here/build/bin/sonvel" "$@"
