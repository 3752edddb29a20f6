#!/bin/sh
# Sets up a Debian 12 machine for ORVELA, builds it, and runs it or its tests.
#   scripts/dev.sh run    install what is missing, build, start the program
#   scripts/dev.sh test   install what is missing, build, run every test under Xvfb,
#                         then again built with AddressSanitizer and
#                         UndefinedBehaviorSanitizer (without the web engine)
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVELA_BUILD_DIR:-$here/build}

packages="cmake ninja-build g++ pkg-config file dpkg-dev debhelper \
    qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev libxkbcommon-dev \
    qt6-webengine-dev qt6-webengine-dev-tools qt6-translations-l10n \
    fonts-dejavu-core xdg-utils \
    xvfb xauth xdotool x11-utils python3 desktop-file-utils appstream lintian librsvg2-bin"

install_missing() {
    missing=""
    for p in $packages; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "These Debian packages are missing:$missing" >&2
            echo "Install them as root, then run this again:" >&2
            echo "  su -c 'apt-get update && apt-get install --no-install-recommends$missing'" >&2
            exit 1
        fi
        sudo=sudo
    fi
    echo "Installing:$missing"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
}

configure_and_build() {
    dir=$1
    shift
    cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    cmake --build "$dir" --parallel
}

case "${1:-}" in
run)
    install_missing
    configure_and_build "$build"
    exec "$build/src/orvela"
    ;;
test)
    install_missing
    configure_and_build "$build"
    configure_and_build "$build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DORVELA_SANITIZE=ON
    # One Xvfb screen at 96 DPI for each suite; tests use real windows.
    for dir in "$build" "$build-sanitize"; do
        xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96 -nolisten tcp" \
            ctest --test-dir "$dir" --output-on-failure --no-tests=error
    done
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
