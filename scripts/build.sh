#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Lumora developers
# SPDX-License-Identifier: LGPL-2.1-or-later
# Configures and builds Lumora in ./build (or $LUMORA_BUILD_DIR): everything,
# or only the targets that $LUMORA_BUILD_TARGETS names.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${LUMORA_BUILD_DIR:-$top/build}
# ccache (when the build uses it) matches a checkout in another folder too.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$top} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
read -ra targets <<<"${LUMORA_BUILD_TARGETS:-}"
cmake --build "$build" ${targets[@]:+--target "${targets[@]}"}
