#!/usr/bin/env bash
# Sets everything up, builds, and runs the whole test suite.
#   scripts/test.sh               the ordinary build, in ./build
#   scripts/test.sh --sanitize    everything built with ASan and UBSan, in ./build-asan
# Further arguments go to ctest.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"

build_options=()
if [ "${1:-}" = "--sanitize" ]; then
    shift
    export LUMORA_BUILD_DIR=${LUMORA_BUILD_DIR:-$top/build-asan}
    build_options=(-DLUMORA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    export LSAN_OPTIONS=suppressions=$top/autotests/lsan.supp:print_suppressions=0
fi
"$top/scripts/build.sh" "${build_options[@]}"
build=${LUMORA_BUILD_DIR:-$top/build}
cd "$build"
ctest --output-on-failure "$@"
