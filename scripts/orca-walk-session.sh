#!/bin/sh
# The session of orca-walk.sh: Orca, the program, and the walk by clicks
# between the windows and by Tab in each.
set -eu
log=$ORCA_WALK_DIR/orca.debug
orca --replace -u "$ORCA_WALK_DIR/prefs" --debug-file="$log" >/dev/null 2>&1 &
orca=$!
sleep 8
marks=$ORCA_WALK_DIR/marks
# Where each window's speech begins: the number of lines Orca has written.
mark() { echo "$(wc -l < "$log") $1" >> "$marks"; }
mark f1
"$ORCA_WALK_PROGRAM" >/dev/null 2>&1 &
program=$!
sleep 4

# A click at a point of the window's client area, in pixels from its
# top-left corner.
click() {
    id=$(xdotool search --name "^ORVELA - " | tail -1)
    eval "$(xdotool getwindowgeometry --shell "$id")"
    xdotool mousemove $((X + $1)) $((Y + $2)) click 1
    sleep 1
}
# The window has the keyboard, as a window manager gives it to a new window.
focus() {
    xdotool search --name "^ORVELA - " | tail -1 | xargs -I{} xdotool windowfocus --sync {}
    sleep 1
}
# One Tab round: as many Tabs as the window has stops.
round() {
    focus
    i=0
    while [ "$i" -lt "$1" ]; do
        xdotool key Tab
        sleep 0.7
        i=$((i + 1))
    done
}
# Each window, reached by clicks: an answer, then a mark, then Next or Back.
round 8
click 128 298; mark f1ab; click 530 363; sleep 2; round 9
click 128 298; mark f1a123; click 530 361; sleep 2; round 10
click 16 298; mark f1a1; click 530 361; sleep 2; round 9
click 128 298; mark f1a11; click 530 361; sleep 2; round 11
mark "f1a1 (Back)"; click 50 433; sleep 2
click 336 298; mark f1a12; click 530 361; sleep 2; round 9
click 128 298; mark f1a121; click 530 361; sleep 2; round 11
mark "f1a12 (Back)"; click 50 425; sleep 2
click 336 298; mark f1a122; click 530 361; sleep 2; round 7
kill "$program" "$orca" 2>/dev/null || true
sleep 1
# What went to speech, window by window.
awk -v marks="$marks" '
    BEGIN { while ((getline line < marks) > 0) { n = index(line, " "); at[substr(line, 1, n - 1) + 1] = substr(line, n + 1) } }
    (NR in at) { print "=== " at[NR] }
    /SPEECH OUTPUT: / { sub(/^.*SPEECH OUTPUT: \047/, ""); sub(/\047 ?\{.*$/, ""); print "  " $0 }
' "$log"
