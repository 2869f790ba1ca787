#!/bin/sh
# SPDX-FileCopyrightText: 2026 Lumora developers
# SPDX-License-Identifier: LGPL-2.1-or-later
# weston-run.sh PROGRAM [ARGUMENTS...]
# Runs a test program whose applications are Wayland clients of a Weston of
# their own: Weston's headless backend with the kiosk shell on a socket in a
# fresh runtime directory, ended when the program ends. The program gets
# LUMORA_TEST_PLATFORM=wayland and WAYLAND_DISPLAY as an absolute path, so
# applications that have runtime directories of their own still reach it.
set -eu
runtime=$(mktemp -d "${TMPDIR:-/tmp}/lumora-weston.XXXXXX")
chmod 700 "$runtime"
weston=
finish() {
    if [ -n "$weston" ]; then
        kill "$weston" 2>/dev/null || true
        wait "$weston" 2>/dev/null || true
    fi
    rm -rf "$runtime"
}
trap finish EXIT
trap 'exit 1' INT TERM

XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --use-pixman --shell=kiosk-shell.so \
    --socket=wayland-test --idle-time=0 --width=1024 --height=768 --log="$runtime/weston.log" &
weston=$!
tries=0
while [ ! -S "$runtime/wayland-test" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 300 ] || ! kill -0 "$weston" 2>/dev/null; then
        echo "weston-run.sh: Weston did not start:" >&2
        cat "$runtime/weston.log" >&2 2>/dev/null || true
        exit 1
    fi
    sleep 0.1
done

status=0
LUMORA_TEST_PLATFORM=wayland WAYLAND_DISPLAY=$runtime/wayland-test "$@" || status=$?
exit $status
