#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Lumora developers
# SPDX-License-Identifier: LGPL-2.1-or-later
# Builds the fuzz targets with clang and runs each over its corpus.
#   scripts/fuzz.sh [SECONDS]   run each target for SECONDS (default: one pass over the corpus)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${LUMORA_FUZZ_BUILD_DIR:-$top/build-fuzz}
# ccache (when the build uses it) matches a checkout in another folder too.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$top} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
seconds=${1:-0}
CXX=${CXX:-clang++-14} cmake -S "$top" -B "$build" -G Ninja -DLUMORA_FUZZ=ON -DBUILD_TESTING=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target fuzzers
for fuzzer in "$build"/bin/*_fuzzer; do
    name=$(basename "$fuzzer" _fuzzer)
    [ -z "${LUMORA_FUZZ_ONLY:-}" ] || [ "$name" = "$LUMORA_FUZZ_ONLY" ] || continue
    seeds="$top/fuzz/corpus/$name"
    work="$build/corpus/$name"
    mkdir -p "$work"
    dictionary=()
    [ -f "$top/fuzz/$name.dict" ] && dictionary=(-dict="$top/fuzz/$name.dict")
    if [ "$seconds" -gt 0 ]; then
        echo "== $name: fuzzing for $seconds s"
        "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
            "${dictionary[@]}" -artifact_prefix="$build/" "$work" "$seeds"
    else
        echo "== $name: running the corpus"
        "$fuzzer" -runs=0 -timeout=10 "$seeds"
    fi
done
