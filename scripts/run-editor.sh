#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Tries the window without a unit: builds kivo-dovi and kivo-sim, starts a simulated unit
# holding samples/site-a.Kivo9 on a pseudo-terminal, points the window's serial port at it for
# this run only, and opens the window. The simulated unit stops when the window closes.
#
# Usage: scripts/run-editor.sh [kivo-dovi options, e.g. --engineering]
#        KIVO_SIM_OPTIONS="--pace --latency 5" scripts/run-editor.sh   (kivo-sim options)
#
# The window uses the port and rate it remembers (COM1 at 2400 baud on a first run); the unit
# is started at that rate and that port is mapped to it through KIVO_COMn, so the per-user port
# mapping is left as it is. The unit works on a copy of the sample, so writes to it never
# change the sample.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run-editor.sh: no display (DISPLAY and WAYLAND_DISPLAY are empty); the window needs one." >&2
    echo "On a machine without a screen try: xvfb-run -a scripts/run-editor.sh" >&2
    exit 1
fi

# The build folder is "build", as for scripts/test.sh (KIVO_BUILD_DIR names another).
build=${KIVO_BUILD_DIR:-build}
scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target kivo-dovi kivo-sim

# The port and line the window will start with, from its per-user settings.
settings="${XDG_CONFIG_HOME:-$HOME/.config}/Kivo-Dovi/Kivo-Dovi.conf"
stored() { # key default
    local value=""
    [ -f "$settings" ] && value=$(sed -n "/^\[Settings\]/,/^\[/s/^$1=//p" "$settings" | head -n1)
    [[ "$value" =~ ^[0-9]+$ ]] && echo "$value" || echo "$2"
}
rates=(1200 2400 4800 9600 19200 38400 57600 115200)
formats=(N,5,1 N,5,2 E,5,1 E,5,2 O,5,1 O,5,2 N,6,1 N,6,2 E,6,1 E,6,2 O,6,1 O,6,2
         N,7,1 N,7,2 E,7,1 E,7,2 O,7,1 O,7,2 N,8,1 N,8,2 E,8,1 E,8,2 O,8,1 O,8,2)
port=$(( $(stored ComPort 0) + 1 ))
rate_index=$(( $(stored ComRate 3) - 2 ))
format_index=$(stored ComFormat 18)
[ "$port" -ge 1 ] && [ "$port" -le 16 ] || port=1
[ "$rate_index" -ge 0 ] && [ "$rate_index" -lt 8 ] || rate_index=1
[ "$format_index" -lt 24 ] || format_index=18
rate=${rates[$rate_index]}
format=${formats[$format_index]}

work=$(mktemp -d)
sim_pid=""
cleanup() {
    if [ -n "$sim_pid" ]; then
        kill "$sim_pid" 2>/dev/null || true
        wait "$sim_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

cp samples/site-a.Kivo9 "$work/unit.Kivo9"
# shellcheck disable=SC2086 # the options are words
"$build/src/sim/kivo-sim" --eeprom "$work/unit.Kivo9" --rate "$rate" --format "$format" \
    ${KIVO_SIM_OPTIONS:-} >"$work/sim.log" 2>&1 &
sim_pid=$!
device=""
for _ in $(seq 100); do
    device=$(head -n1 "$work/sim.log" 2>/dev/null || true)
    [ -n "$device" ] && break
    kill -0 "$sim_pid" 2>/dev/null || break
    sleep 0.05
done
if [ -z "$device" ] || [ ! -e "$device" ]; then
    echo "run-editor.sh: the simulated unit did not start:" >&2
    cat "$work/sim.log" >&2
    exit 1
fi

echo "Simulated unit on $device at $rate,$format, as COM$port for this run."
echo "Connect, then Read; the unit's log is in the terminal after the window closes."
status=0
env "KIVO_COM$port=$device" "$build/src/editor/kivo-dovi" "$@" || status=$?
echo "--- simulated unit ---"
tail -n 40 "$work/sim.log" || true
exit "$status"
