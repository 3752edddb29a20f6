#!/bin/sh
# Hand check with a screen reader, not run by the tests: walks the key under
# Xvfb with Orca listening, and prints for each step window what Orca sends
# to speech from the window's opening through one Tab round. Speech goes to
# speech-dispatcher's dummy output, which plays nothing; the words are read
# from Orca's debug output.
#   scripts/orca-walk.sh [program]      (needs orca, speech-dispatcher, xvfb, xdotool)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$here/build/src/orvela}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home/.config/speech-dispatcher" "$work/prefs"
cat > "$work/home/.config/speech-dispatcher/speechd.conf" <<CONF
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
CONF
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
export ORCA_WALK_PROGRAM="$program" ORCA_WALK_DIR="$work"
xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96 -nolisten tcp" \
    dbus-run-session -- sh "$here/scripts/orca-walk-session.sh"
