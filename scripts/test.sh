#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Lumora developers
# SPDX-License-Identifier: LGPL-2.1-or-later
# Sets everything up, builds, and runs the whole test suite.
#   scripts/test.sh               the ordinary build, in ./build
#   scripts/test.sh --sanitize    everything built with ASan and UBSan, in ./build-asan
# Where Qt 5 is installed (Debian 12), the plug-ins are also built for Qt 5,
# in ./build-qt5, and the -qt5 tests run with its applications.
# Further arguments go to ctest.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"

# Every Qt the suite runs on must build Lumora without a warning.
build_options=(-DLUMORA_WARNINGS_AS_ERRORS=ON)
if [ "${1:-}" = "--sanitize" ]; then
    shift
    export LUMORA_BUILD_DIR=${LUMORA_BUILD_DIR:-$top/build-asan}
    # The sanitizer options are part of each test's environment (autotests/CMakeLists.txt).
    # The benchmarks measure the ordinary build; they are left out here.
    build_options+=(-DLUMORA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DLUMORA_BUILD_BENCHMARKS=OFF)
fi
# More CMake options, for scripts/debian-root.sh.
read -ra extra_options <<<"${LUMORA_CMAKE_ARGS:-}"
if [ -z "${LUMORA_BUILD_DIR:-}" ] && pkg-config --exists Qt5Core; then
    qt5_build=$top/build-qt5
    LUMORA_BUILD_DIR=$qt5_build "$top/scripts/build.sh" -DLUMORA_QT_MAJOR=5 "${build_options[@]}"
    build_options+=(-DLUMORA_QT5_BUILD="$qt5_build")
fi
"$top/scripts/build.sh" "${build_options[@]}" "${extra_options[@]}"
build=${LUMORA_BUILD_DIR:-$top/build}
cd "$build"
ctest --output-on-failure "$@"
