#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Lumora developers
# SPDX-License-Identifier: LGPL-2.1-or-later
# Sets everything up, builds, and shows Lumora at work: the widget gallery
# under the platform theme "lumora" with the sample configuration. In a
# graphical session the gallery opens a window (edit the configuration while
# it is open: the window follows); without a display it writes screenshots.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
# What the demo runs, not the tests and benchmarks.
LUMORA_BUILD_TARGETS="lumora-platformtheme lumora-style lumoractl lumora-gallery lumora-schema" "$top/scripts/build.sh"
build=${LUMORA_BUILD_DIR:-$top/build}

# The example configuration (the dark color scheme, DejaVu fonts, items
# opened on a double click), naming the repository's files instead of
# installed ones.
demo=$build/demo
mkdir -p "$demo"
sed -e "s|@LUMORA_FULL_DATADIR@/lumora-config.schema.json|$build/data/lumora-config.schema.json|" \
    -e "s|@LUMORA_FULL_DATADIR@/|$top/data/|" "$top/data/config.example.json.in" >"$demo/config.json"

export LUMORA_CONFIG=$demo/config.json
export QT_QPA_PLATFORMTHEME=lumora
export QT_PLUGIN_PATH=$build/plugins
"$build/bin/lumoractl" show

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    echo "Opening the gallery. Edit $LUMORA_CONFIG while it is open: the window follows."
    gallery=("$build/bin/lumora-gallery")
    # Edits reach applications over the session bus.
    [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || gallery=(dbus-run-session -- "${gallery[@]}")
    exec "${gallery[@]}"
fi

shots=$demo/screenshots
rm -rf "$shots"
QT_QPA_PLATFORM=offscreen "$build/bin/lumora-gallery" --screenshot "$shots"
echo "No display: the gallery was drawn offscreen. Screenshots:"
for shot in "$shots"/*.png; do
    echo "  $shot"
done
