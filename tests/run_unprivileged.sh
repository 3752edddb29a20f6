#!/bin/sh
# Runs a test as an ordinary user, with the web engine's sandbox on.
#   run_unprivileged.sh <name> <test> [--dir VAR <file>] [--file VAR <file>]... [-- arguments]
# Run by anyone but root it runs the test as it is. Run by root it becomes
# nobody (setpriv, from util-linux) in a staging folder of its own under
# /tmp, which nobody can reach wherever the checkout is (a home of mode 0700
# included): the test, and each file named, is copied there; --dir VAR puts
# the file in a folder of its own and tells the test that folder in VAR,
# --file VAR tells it the copy itself. The staging folder also holds the
# run's home, runtime and temporary folders and a copy of the X authority,
# and is removed afterwards.
# Where nobody still cannot run the test, the run is reported as skipped
# (77), and as failed when CI is set: a CI run never skips it.
set -eu
name=$1
test=$2
shift 2
unset QTWEBENGINE_DISABLE_SANDBOX

cannot() {
    if [ -n "${CI:-}" ]; then
        echo "failed: $1 (CI is set: a sandboxed test is never skipped there)" >&2
        exit 1
    fi
    echo "skipped: $1" >&2
    exit 77
}

if [ "$(id -u)" -ne 0 ]; then
    # The files named are where the test was built to find them.
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        shift 3
    done
    [ $# -gt 0 ] && shift
    exec "$test" "$@"
fi

command -v setpriv > /dev/null || cannot "setpriv (util-linux) is missing"
id nobody > /dev/null 2>&1 || cannot "there is no user nobody"
stage=$(mktemp -d /tmp/orvela-"$name".XXXXXX) || cannot "no staging folder under /tmp"
trap 'rm -rf "$stage"' EXIT
trap 'exit 143' INT TERM
chmod 755 "$stage"
mkdir "$stage/bin"
cp "$test" "$stage/bin/"
staged_test=$stage/bin/$(basename "$test")

while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    kind=$1 var=$2 file=$3
    shift 3
    case $kind in
    --dir)
        mkdir -p "$stage/$var"
        cp "$file" "$stage/$var/"
        export "$var=$stage/$var"
        ;;
    --file)
        cp "$file" "$stage/bin/"
        export "$var=$stage/bin/$(basename "$file")"
        ;;
    *)
        echo "usage: $0 <name> <test> [--dir VAR <file>] [--file VAR <file>]... [-- arguments]" >&2
        exit 2
        ;;
    esac
done
[ $# -gt 0 ] && shift
chmod -R a+rX "$stage"

run=$stage/run
mkdir -p "$run/home/.cache" "$run/home/.config" "$run/home/.local/share" "$run/runtime" "$run/tmp"
if [ -n "${XAUTHORITY:-}" ] && [ -r "$XAUTHORITY" ]; then
    cp "$XAUTHORITY" "$run/xauthority"
    XAUTHORITY=$run/xauthority
    export XAUTHORITY
fi
chown -R nobody:nogroup "$run"
chmod 700 "$run/runtime"

as_nobody() {
    setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"
}
as_nobody test -x "$staged_test" || cannot "nobody cannot run $staged_test"
cd "$run"
status=0
as_nobody env HOME="$run/home" XDG_CACHE_HOME="$run/home/.cache" XDG_CONFIG_HOME="$run/home/.config" \
    XDG_DATA_HOME="$run/home/.local/share" XDG_RUNTIME_DIR="$run/runtime" TMPDIR="$run/tmp" \
    "$staged_test" "$@" || status=$?
cd /
exit $status
