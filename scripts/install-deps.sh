#!/usr/bin/env bash
# Installs every Debian package the project builds, tests or runs with, and
# does nothing when all of them are already there.
set -euo pipefail
packages=(
  build-essential g++ cmake ninja-build pkg-config
  qt6-base-dev libgl-dev libx11-dev xvfb
  qt6-base-private-dev  # qpa: tests queue input as the window system does
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2
  clang libclang-rt-14-dev python3
  dosfstools  # FAT images: the case-insensitive output test
  libxxhash-dev  # XXH3: what a kept copy and a save held
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
