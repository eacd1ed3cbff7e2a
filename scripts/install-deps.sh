#!/usr/bin/env bash
# Installs the Debian packages that parsurf needs to build, test and run.
#   scripts/install-deps.sh [--fuzz] [--format]
# --fuzz adds clang and libFuzzer, --format clang-format. Installs only what
# is missing; uses sudo when not run as root.
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  qt6-base-dev qt6-svg-dev libpng-dev libgl-dev libxcb1-dev procps
  libgtest-dev libgmock-dev libbenchmark-dev libmuparser-dev libtbb-dev
  xvfb xdotool x11-apps imagemagick fonts-dejavu-core fonts-liberation
  poppler-utils librsvg2-bin
  desktop-file-utils man-db dpkg-dev file lintian
)
for option in "$@"; do
  case $option in
    --fuzz) packages+=(clang libclang-rt-14-dev) ;;
    --format) packages+=(clang-format) ;;
    *) echo "install-deps.sh: unknown option $option" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
