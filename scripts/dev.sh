#!/bin/sh
# Sets up a Debian 12 machine for ORVELA, builds it, and runs it or its tests.
#   scripts/dev.sh run    install what building and running need, build the
#                         program and its engine module, start the program
#   scripts/dev.sh test   install what is missing, build, run every test under Xvfb,
#                         then again built with AddressSanitizer and
#                         UndefinedBehaviorSanitizer (without the web engine)
#   scripts/dev.sh test NAME
#                         the same for the tests whose names match NAME (a
#                         ctest -R regular expression), on the ordinary build
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVELA_BUILD_DIR:-$here/build}

# What building and running the program need, and what only the tests add.
run_packages="cmake ninja-build build-essential pkg-config dpkg-dev \
    qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev \
    qt6-webengine-dev qt6-webengine-dev-tools qt6-translations-l10n \
    fonts-dejavu-core xdg-utils"
test_packages="libxcb1-dev file debhelper \
    xvfb xauth xdotool x11-utils python3 desktop-file-utils appstream lintian librsvg2-bin \
    dbus-daemon dbus-bin at-spi2-core weston qt6-wayland"

# Installs those of the packages named that are missing: as root directly, as
# another user through sudo where sudo lets them; otherwise names them and
# stops.
install_missing() {
    missing=""
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        # Without a password, or with one typed at the terminal; sudo's own
        # refusal is not shown, the message below says what to do.
        if command -v sudo >/dev/null 2>&1 && { sudo -n true 2>/dev/null ||
                { [ -t 0 ] && sudo -v 2>/dev/null; }; }; then
            sudo=sudo
        else
            echo "These Debian packages are missing:$missing" >&2
            echo "Install them as root, then run this again:" >&2
            echo "  su -c 'apt-get update && apt-get install --no-install-recommends$missing'" >&2
            exit 1
        fi
    fi
    echo "Installing:$missing"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
}

# configure_and_build <folder> [--target <target>] [cmake options]: every
# target unless one is named.
configure_and_build() {
    dir=$1
    shift
    target=""
    if [ "${1:-}" = "--target" ]; then
        target="--target $2"
        shift 2
    fi
    if [ -f "$dir/CMakeCache.txt" ]; then
        # Configured before, by this script or by hand: keep its generator.
        cmake -S "$here" -B "$dir" "$@"
    else
        cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    fi
    # shellcheck disable=SC2086
    $niceness cmake --build "$dir" --parallel $target
}
niceness=""

# Runs the tests of a build folder under one Xvfb screen at 96 DPI (tests
# use real windows); ctest's own arguments follow the folder. The tests on
# windows take the screen in turn; the others (the package's builds among
# them) run beside them, one per core.
run_tests() {
    dir=$1
    shift
    xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96 -nolisten tcp" \
        ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$(nproc)" "$@"
}

case "${1:-}" in
run)
    # The program and its engine module only (the orvela target builds both).
    install_missing $run_packages
    configure_and_build "$build" --target orvela
    exec "$build/src/orvela"
    ;;
test)
    install_missing $run_packages $test_packages
    configure_and_build "$build"
    if [ -n "${2:-}" ]; then
        run_tests "$build" -R "$2"
        exit
    fi
    # The sanitized build compiles at the lowest priority while the first
    # suite runs, which mostly waits for windows and pages; its output goes
    # to a log, shown if it fails. Both suites run even when one fails.
    status=0
    log=$build-sanitize/build.log
    mkdir -p "$build-sanitize"
    (niceness="nice -n 19"; configure_and_build "$build-sanitize" \
        -DCMAKE_BUILD_TYPE=Debug -DORVELA_SANITIZE=ON) > "$log" 2>&1 &
    sanitized_build=$!
    run_tests "$build" || status=1
    if wait "$sanitized_build"; then
        run_tests "$build-sanitize" || status=1
    else
        cat "$log" >&2
        echo "the sanitized build failed: its log is $log" >&2
        status=1
    fi
    exit "$status"
    ;;
*)
    echo "usage: $0 run | test [NAME]" >&2
    exit 2
    ;;
esac
