#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Lumora developers
# SPDX-License-Identifier: LGPL-2.1-or-later
# Starts a real application under Lumora on an X11 display of its own (Xvfb)
# with a private session bus, and takes screenshots as a person would see it:
# with LumoraDark, then after the file is switched to LumoraLight while it
# runs, then after a font size change.
#   scripts/look.sh OUTDIR COMMAND [ARGS...]
# The build's plug-ins are used ($LUMORA_BUILD_DIR, default ./build); the
# first screenshot is taken after $LUMORA_LOOK_WAIT seconds (10); the widget
# style is $LUMORA_LOOK_STYLE (Fusion). Inside
# a Debian root: scripts/debian-root.sh sid --run scripts/look.sh OUTDIR ...
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 2 ] || { sed -n '4,11p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
out=$(mkdir -p "$1" && cd "$1" && pwd)
shift
build=${LUMORA_BUILD_DIR:-$top/build}
for tool in Xvfb xwd convert dbus-run-session; do
    command -v "$tool" >/dev/null || {
        echo "look.sh needs $tool (apt-get install xvfb x11-apps imagemagick dbus)" >&2
        exit 1
    }
done

work=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/runtime" "$work/config/lumora"
chmod 700 "$work/runtime"
schemes=$top/data/color-schemes
write_config() { # SCHEME FONTSIZE
    cat >"$work/config/lumora/config.json.new" <<EOF
{
    "theme": {
        "colorScheme": "$schemes/$1.colors",
        "iconTheme": "breeze",
        "style": "${LUMORA_LOOK_STYLE:-Fusion}",
        "quickStyle": "Fusion",
        "font": { "family": "DejaVu Sans", "size": $2 }
    }
}
EOF
    mv "$work/config/lumora/config.json.new" "$work/config/lumora/config.json"
}
write_config LumoraDark 10

display=:$((100 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
shot() { xwd -root -silent -display "$display" | convert xwd:- "$out/$1.png"; echo "$out/$1.png"; }

export DISPLAY=$display QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME=lumora QT_PLUGIN_PATH=$build/plugins
export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config XDG_CONFIG_DIRS=$work/xdg HOME=$work
unset QT_STYLE_OVERRIDE LUMORA_CONFIG
dbus-run-session -- sh -c '"$@" >"'"$work"'/app.log" 2>&1 & echo $! >"'"$work"'/app.pid"; wait' sh "$@" &
session=$!
sleep "${LUMORA_LOOK_WAIT:-10}"
shot 1-dark
write_config LumoraLight 10
sleep 2
shot 2-light-live
write_config LumoraLight 13
sleep 2
shot 3-font-13-live
kill "$(cat "$work/app.pid")" 2>/dev/null || true
wait "$session" 2>/dev/null || true
echo "--- what the application printed:"
cat "$work/app.log"
