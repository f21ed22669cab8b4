#!/usr/bin/env bash
# Set-up, build and run helper.
#   ./kavri.sh run   install what is missing, build, start Kavri with the sample history
#   ./kavri.sh test  install what is missing, build, run every test headless
#   ./kavri.sh build install what is missing and build only
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
BUILD_DIR=${KAVRI_BUILD_DIR:-"$ROOT/build"}

PACKAGES=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libshp-dev libbenchmark-dev libcsv-dev
  fonts-arphic-uming fonts-arphic-ukai fonts-liberation fonts-dejavu-core fontconfig
  xvfb xauth
)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {
  cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE:-RelWithDebInfo} "$@" >/dev/null
  cmake --build "$BUILD_DIR" -j"$(nproc)"
}

cmd=${1:-}
case "$cmd" in
  run)
    install_missing
    build
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "Kavri is built ($BUILD_DIR/Kavri) but there is no display to show its window on." >&2
      echo "Start it from a desktop session, or under a virtual display: xvfb-run -a $BUILD_DIR/Kavri" >&2
      exit 2
    fi
    exec "$BUILD_DIR/Kavri"
    ;;
  test)
    install_missing
    build
    cd "$BUILD_DIR"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
    ;;
  build)
    install_missing
    build
    ;;
  *)
    echo "usage: $0 run|test|build" >&2
    exit 64
    ;;
esac
