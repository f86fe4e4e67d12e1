#!/usr/bin/env bash
# Installs the Debian packages that building and testing need; skips what is already there.
set -euo pipefail
packages=(cmake make g++ python3 libgtest-dev libgmock-dev srecord)
if [ "${TMK_WITH_IDE:-1}" = 1 ]; then
  packages+=(qt6-base-dev qt6-svg-dev)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" = 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
