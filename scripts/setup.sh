#!/usr/bin/env bash
# Installs the Debian packages Shinestroke needs for a purpose, only those that are missing.
# Usage: scripts/setup.sh run|test|bench|package
set -euo pipefail

purpose=${1:-run}
packages=(build-essential cmake ninja-build pkg-config qt6-base-dev qt6-image-formats-plugins libgl-dev
          qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
          fonts-ipafont-gothic zlib1g-dev libopenexr-dev libopencv-imgproc-dev
          libgtest-dev libgmock-dev libbenchmark-dev)
case "$purpose" in
  run) ;;
  test) packages+=(xvfb xauth xdotool x11-utils clang libclang-rt-14-dev locales-all strace time
                   libpng-dev openimageio-tools desktop-file-utils appstream
                   slurm-wlm munge) ;;  # a one-node Slurm cluster for the render farm's test
  bench) packages+=(libopencv-core-dev python3 time xvfb xauth) ;;
  # The Debian package, its checks and its install test in a debootstrapped root; the icon PNGs.
  package) packages+=(dpkg-dev file lintian desktop-file-utils appstream debootstrap
                      librsvg2-bin) ;;
  *) echo "usage: $0 run|test|bench|package" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
