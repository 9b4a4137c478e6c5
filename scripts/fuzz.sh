#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang in build-fuzz and runs each for SECONDS (default 60).
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]     targets: profile image link (default all)
#
# Each target starts from its seeds in fuzz/corpus/<target> and keeps what it learns in
# build-fuzz/corpus/<target>. A crash or a broken property stops that target; the input that
# caused it is kept in build-fuzz/findings/ and the script ends with status 1. Keep such an
# input as fuzz/corpus/<target>/regression-* once the fault is mended: the fuzz tests replay
# every seed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(profile image link)
build=${KIVO_FUZZ_BUILD:-build-fuzz}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIVO_FUZZ=ON \
    -DKIVO_BENCH=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzzers

# Sanitizer findings end the run; the link target's temporary folders are its own.
export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export QT_QPA_PLATFORM=offscreen

status=0
for t in "${targets[@]}"; do
    corpus="$build/corpus/$t"
    findings="$build/findings/$t/"
    mkdir -p "$corpus" "$findings"
    options=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$findings"
             -timeout=30 -rss_limit_mb=2048)
    case $t in
        profile) options+=(-dict=fuzz/profile.dict -max_len=20000) ;;
        image) options+=(-max_len=4096) ;;
        link) options+=(-max_len=12000) ;;
        *) echo "unknown fuzz target: $t" >&2; exit 2 ;;
    esac
    echo "== fuzz $t for ${seconds}s =="
    log="$build/fuzz-$t.log"
    if "$build/fuzz/fuzz_$t" "${options[@]}" "$corpus" "fuzz/corpus/$t" >"$log" 2>&1; then
        grep -E "stat::number_of_executed_units|stat::new_units_added" "$log" | sed 's/^/  /'
    else
        status=1
        echo "  fuzz_$t found a fault; input kept in $findings (log: $log)"
        grep -E "fuzz finding|ERROR:|runtime error|SUMMARY" "$log" | head -5 | sed 's/^/  /'
    fi
done
exit $status
