#!/usr/bin/env bash
# Set-up, build and run helper.
#   ./kavri.sh run   install what is missing, build the program only, start Kavri with the
#                    sample history (exit 2 without a display)
#   ./kavri.sh test  install what is missing, build everything, run every test headless
#   ./kavri.sh build install what is missing and build everything
#   ./kavri.sh package [CMAKE-OPTION...]  install what is missing, build the Release
#                    configuration with Debian's build flags in build-package/, make the Debian
#                    package quendra_*.deb there (e.g. -DQUENDRA_MAINTAINER="Name <address>")
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
BUILD_DIR=${KAVRI_BUILD_DIR:-"$ROOT/build"}

PACKAGES=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libshp-dev libbenchmark-dev
  qt6-charts-dev libqt6opengl6-dev libcsv-dev
  fonts-arphic-uming fonts-arphic-ukai fonts-liberation fonts-dejavu-core fontconfig
  xvfb xauth
  qt6-translations-l10n
  librsvg2-bin desktop-file-utils appstream dpkg-dev file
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

# configure [CMAKE-OPTION...]
configure() {
  cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE:-RelWithDebInfo} "$@" >/dev/null
}

# build [TARGET...]: configures, then builds the targets named, or every target.
build() {
  configure
  local targets=()
  for target in "$@"; do targets+=(--target "$target"); done
  cmake --build "$BUILD_DIR" -j"$(nproc)" "${targets[@]}"
}

cmd=${1:-}
case "$cmd" in
  run)
    install_missing
    # The program alone (and the sample tool its build runs): the tests and benchmarks are
    # built by `test`.
    build Kavri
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
  package)
    install_missing
    # A build of its own, with what the package holds only.
    BUILD_DIR=${KAVRI_PACKAGE_BUILD_DIR:-"$ROOT/build-package"}
    CMAKE_BUILD_TYPE=Release
    configure "${@:2}"
    build Kavri kavri_package_files
    rm -f "$BUILD_DIR"/quendra_*.deb
    (cd "$BUILD_DIR" && cpack -G DEB >/dev/null)
    echo "Package: $(ls "$BUILD_DIR"/quendra_*.deb)"
    ;;
  *)
    echo "usage: $0 run|test|build|package" >&2
    exit 64
    ;;
esac
