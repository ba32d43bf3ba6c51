#!/usr/bin/env bash
# Builds what users install, into build-package/:
#   sonvel_VERSION_amd64.deb      the Debian 12 package (CPack's DEB generator)
#   sonvel-VERSION-win32.zip      the portable Windows program
#   sonvel-VERSION-setup.exe      the Windows installer (NSIS)
# Each from a Release build of its own (build-package/linux, build-package/win32).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
out=build-package

bash scripts/install-deps.sh
# The same tree makes the same files: dates come from the last commit.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || date +%s)
fi
export SOURCE_DATE_EPOCH

rm -f "$out"/sonvel[_-]*
dest=-DSONVEL_PACKAGE_DIR="$PWD/$out"

echo "== Debian package"
# Debian's hardening flags; the optimisation is the Release build's.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP="-g -O2"
# cpack installs without building everything first: the targets it packs are built here.
cmake -S . -B "$out/linux" "$dest" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DCMAKE_MODULE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$out/linux" -j "$jobs" --target sonvel-package-files
(cd "$out/linux" && cpack -G DEB >/dev/null)

echo "== Windows zip and installer"
cmake -S . -B "$out/win32" "$dest" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$out/win32" -j "$jobs" --target sonvel-windows-packages

ls -l "$out"/sonvel[_-]*
