#!/bin/sh
# Runs a test program on an X server of its own (Xvfb, drawn by Mesa's OpenGL)
# under the GPU scene graph, for the tests that look at what the scene graph
# draws: scripts/test runs them all on the software one.
#
#     on_gl_display.sh <Xvfb> <program> [arguments]...
set -eu
xvfb=$1
shift
scratch=$(mktemp -d)
server=
cleanup() {
    if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
# The server picks a free display and writes its number once it listens.
"$xvfb" -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$scratch/display" 2>"$scratch/log" &
server=$!
tries=0
while [ ! -s "$scratch/display" ]; do
    if ! kill -0 "$server" 2>/dev/null || [ $tries -ge 100 ]; then
        echo "on_gl_display: the X server did not start" >&2
        cat "$scratch/log" >&2
        exit 1
    fi
    tries=$((tries + 1))
    sleep 0.1
done
DISPLAY=:$(cat "$scratch/display")
export DISPLAY QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=opengl
status=0
"$@" || status=$?
exit $status
