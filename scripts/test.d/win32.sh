#!/usr/bin/env bash
# The Windows build: cross-compiles sonvel.exe and the Windows tests with
# mingw-w64 (cmake/mingw-i686.cmake) and runs them under Wine, in a Wine
# session of their own (tests/win32/session.sh), as the ctest label win32.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build-win32
jobs=$(nproc)

echo "== Windows build (mingw-w64, i686) in $build"
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs" --target sonvel win32_backend_tests sonvel_drive sonvel_test_midimap

echo "== Windows tests under Wine"
bash tests/win32/session.sh \
  ctest --test-dir "$build" -L win32 --output-on-failure --timeout 600 --no-tests=error
