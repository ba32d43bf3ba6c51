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
targets=(win32_backend_tests sonvel_drive sonvel_test_midimap)
# The program exists as a target once the player links for Windows.
known_targets=$(cmake --build "$build" --target help)
if grep -qx '\.\.\. sonvel' <<<"$known_targets"; then
  targets+=(sonvel)
else
  echo "== sonvel.exe is not a target of this tree yet: only the backend is tested" >&2
fi
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

echo "== Windows tests under Wine"
bash tests/win32/session.sh \
  ctest --test-dir "$build" -L win32 --output-on-failure --timeout 600 --no-tests=error
