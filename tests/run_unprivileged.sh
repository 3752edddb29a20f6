#!/bin/sh
# Runs a test as an ordinary user, with the web engine's sandbox on.
#   run_unprivileged.sh <folder> <test> [arguments]
# Run by root it becomes nobody (setpriv, from util-linux) with a home, a
# runtime and a temporary folder of its own under <folder>, made anew, and a
# copy of the X authority; the build tree must be readable by nobody. Run by
# anyone else it runs the test as it is.
set -eu
dir=$1
shift
unset QTWEBENGINE_DISABLE_SANDBOX
if [ "$(id -u)" -ne 0 ]; then
    exec "$@"
fi
# A build tree below a folder that nobody may enter (a home of mode 0700)
# cannot run as nobody: the run is reported as skipped, not passed.
if ! setpriv --reuid=nobody --regid=nogroup --clear-groups test -x "$1"; then
    echo "skipped: nobody cannot run $1; build in a folder all users may read" >&2
    exit 77
fi
rm -rf "$dir"
mkdir -p "$dir/home/.cache" "$dir/home/.config" "$dir/home/.local/share" "$dir/runtime" "$dir/tmp"
if [ -n "${XAUTHORITY:-}" ] && [ -r "$XAUTHORITY" ]; then
    cp "$XAUTHORITY" "$dir/xauthority"
    XAUTHORITY=$dir/xauthority
    export XAUTHORITY
fi
chown -R nobody:nogroup "$dir"
chmod 700 "$dir/runtime"
cd "$dir"
exec setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env HOME="$dir/home" XDG_CACHE_HOME="$dir/home/.cache" XDG_CONFIG_HOME="$dir/home/.config" \
    XDG_DATA_HOME="$dir/home/.local/share" XDG_RUNTIME_DIR="$dir/runtime" TMPDIR="$dir/tmp" "$@"
