#!/usr/bin/env bash
# deb_test.sh PACKAGE.deb INSTALLED_PROGRAM_TEST
# The Debian package as a user gets it: lintian finds no error in it, its
# AppStream file validates, dpkg installs it into a fresh root whose package
# database is this machine's (so its dependencies are checked against a real
# Debian 12 system, whose libraries the installed program then runs with), the
# installed program plays (INSTALLED_PROGRAM_TEST), and its removal leaves
# nothing behind in /usr.
set -euo pipefail
deb=$(realpath "$1") program_test=$(realpath "$2")
root=$(mktemp -d "${TMPDIR:-/tmp}/sonvel-deb.XXXXXX")
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
step() { echo "-- $*"; }

step "lintian reports no error"
# lintian leaves a cache file (mldbm-*) in TMPDIR: give it the test's own.
mkdir -p "$root/tmp"
TMPDIR="$root/tmp" lintian --fail-on error "$deb" ||
  fail "lintian found errors"

step "installed into a fresh root"
admin="$root/var/lib/dpkg"
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
cp /var/lib/dpkg/status "$admin/status"
touch "$admin/available"
# The machine's packages have no files in this root (a file list named either way).
dpkg-query --admindir="$admin" -W -f '${Package}\n${binary:Package}\n' | while read -r pkg; do
  : >"$admin/info/$pkg.list"
done
dpkg --root="$root" --log=/dev/null -i "$deb" >/dev/null || fail "dpkg could not install $deb"

lib=usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/sonvel
for f in usr/bin/sonvel "$lib/sonvel-gstreamer.so" usr/share/applications/sonvel.desktop \
  usr/share/man/man1/sonvel.1.gz usr/share/doc/sonvel/copyright; do
  [ -f "$root/$f" ] || fail "$f is not installed"
done
# The program's icon, and the tray's paused and stopped pictures by name.
for icon in sonvel sonvel-paused sonvel-stopped; do
  for size in 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256; do
    [ -f "$root/usr/share/icons/hicolor/$size/apps/$icon.png" ] || fail "no $size $icon icon"
  done
  [ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable $icon icon"
done
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
[ -f "${metainfo[0]}" ] || fail "no AppStream file"
appstreamcli validate --no-net --pedantic "${metainfo[0]}" || fail "the AppStream file is not valid"
man --warnings -E UTF-8 -l -Tutf8 -Z "$root/usr/share/man/man1/sonvel.1.gz" >/dev/null 2>"$root/man.log"
[ ! -s "$root/man.log" ] || fail "the manual page: $(cat "$root/man.log")"

step "the installed program finds its module, plays and keeps its settings in the config folder"
SONVEL_INSTALLED_ROOT="$root" "$program_test" || fail "the installed program"

step "removed, it leaves nothing in /usr"
dpkg --root="$root" --log=/dev/null -r sonvel >/dev/null || fail "dpkg could not remove it"
[ ! -e "$root/usr" ] || fail "left behind: $(find "$root/usr" | head -20)"
echo "PASS"
