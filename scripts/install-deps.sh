#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/packages/*.txt, and in any further
# list files given as arguments, that are missing.
# Idempotent: with everything present it only checks and returns.
set -euo pipefail
lists=()
for list in "$@"; do lists+=("$(realpath "$list")"); done
cd "$(dirname "$0")/.."

mapfile -t wanted < <(cat scripts/packages/*.txt "${lists[@]}" | sed -e 's/#.*//' -e 's/[[:space:]]//g' | grep -v '^$' | sort -u)
missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if printf '%s\n' "${missing[@]}" | grep -q ':i386$'; then
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
