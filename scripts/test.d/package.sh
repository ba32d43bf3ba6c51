#!/usr/bin/env bash
# The packages users install (scripts/package.sh) and their tests: the Debian
# package installed into a fresh root and run there, the Windows zip and
# installer under Wine (tests/package/).
set -euo pipefail
cd "$(dirname "$0")/../.."

bash scripts/package.sh
out=build-package  # holds only the packages just made

echo "== The Debian package, installed"
# The installed program is driven by a test of the main build.
cmake --build build --target installed_program_test >/dev/null
bash tests/package/deb_test.sh "$out"/sonvel_*_amd64.deb build/bin/installed_program_test

echo "== The Windows packages under Wine"
cmake --build "$out/win32" --target sonvel_drive >/dev/null
bash tests/package/windows_test.sh "$out"/sonvel-*-setup.exe "$out"/sonvel-*-win32.zip \
  "$out/win32/bin/sonvel_drive.exe"
