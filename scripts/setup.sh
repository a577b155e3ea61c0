#!/usr/bin/env bash
# Installs every system package the project needs on a Debian 12 machine.
# Idempotent: packages already present are left alone.
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build pkg-config ccache git patch
  juce-modules-source
  libgtest-dev libgmock-dev libbenchmark-dev
  libexpat1-dev
  libasound2-dev libcurl4-gnutls-dev libfreetype-dev libfontconfig1-dev
  libgl-dev libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev
  libxcomposite-dev libpng-dev libjpeg-dev zlib1g-dev
  xvfb xauth
  fonts-open-sans fonts-dseg
  python3 sox strace
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
