#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Lumora developers
# SPDX-License-Identifier: LGPL-2.1-or-later
# Pictures of every page of lumora-settings for the documentation: the window
# under Lumora with LumoraDark on an X11 display of its own (Xvfb), with a
# private session bus and Lumora's schemes installed as in a package.
#   scripts/settings-screenshots.sh [OUTDIR]   (default docs/)
# The build's program and plug-ins are used ($LUMORA_BUILD_DIR, default ./build).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$top/docs}" && cd "${1:-$top/docs}" && pwd)
build=${LUMORA_BUILD_DIR:-$top/build}
for tool in Xvfb dbus-run-session; do
    command -v "$tool" >/dev/null || { echo "settings-screenshots.sh needs $tool" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb=
trap '[ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/runtime" "$work/config/lumora" "$work/data/lumora"
chmod 700 "$work/runtime"
ln -s "$top/data/color-schemes" "$work/data/lumora/color-schemes"
cat >"$work/config/lumora/config.json" <<JSON
{
    "theme": {
        "colorScheme": "$work/data/lumora/color-schemes/LumoraDark.colors",
        "iconTheme": "breeze-dark",
        "style": "Fusion",
        "font": { "family": "DejaVu Sans", "size": 10 }
    },
    "misc": { "toolButtonStyle": 2 },
    "applications": {
        "org.kde.dolphin": { "theme": { "font": { "size": 12 } } },
        "krita": { "leaveAlone": true }
    }
}
JSON

Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x800x24 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
display=:$(cat "$work/display")

env -i PATH="$PATH" HOME="$work" DISPLAY="$display" XDG_RUNTIME_DIR="$work/runtime" \
    XDG_CONFIG_HOME="$work/config" XDG_DATA_DIRS="$work/data:/usr/local/share:/usr/share" \
    QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME=lumora QT_PLUGIN_PATH="$build/plugins" \
    dbus-run-session -- "$build/bin/lumora-settings" --screenshot "$out" 2> >(grep -v 'fd limit' >&2)
ls "$out"/settings-*.png
