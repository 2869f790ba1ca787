#!/usr/bin/env bash
# Sets everything up, builds, and runs the whole test suite.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh"
build=${LUMORA_BUILD_DIR:-$top/build}
cd "$build"
ctest --output-on-failure "$@"
