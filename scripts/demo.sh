#!/usr/bin/env bash
# Sets everything up, builds, and shows Lumora at work on this machine.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh"
build=${LUMORA_BUILD_DIR:-$top/build}
"$build/bin/lumoractl" show
