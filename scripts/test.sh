#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds everything and runs every test.
# Usage: scripts/test.sh            (normal build, tests; then the same tests under
#                                    AddressSanitizer and UBSan; then each fuzz target briefly;
#                                    then the Debian package is built, installed and removed)
# KIVO_TEST_STAGES picks stages, e.g. KIVO_TEST_STAGES="normal sanitize" (default: all four).
# KIVO_FUZZ_SECONDS sets the time of each fuzz target (default 20).
# KIVO_TEST_JOBS sets how many tests run at once (default 8).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/install-deps.sh

export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
jobs=$(nproc)
# The tests mostly wait on the unit's time-outs, not on the processor: more of them than cores.
test_jobs=${KIVO_TEST_JOBS:-8}
stages=" ${KIVO_TEST_STAGES:-normal sanitize fuzz package} "
stage_start=$SECONDS
stage_done() { echo "   ($1: $((SECONDS - stage_start)) s)"; stage_start=$SECONDS; }

# ctest with its results added up for the closing line. Each test's own result line counts:
# "Passed"; "***Skipped" (a test that skipped itself) and "***Not Run (Disabled)" as skipped, so
# a skip never passes for a pass; anything else (***Failed, ***Timeout, ***Exception, a bare
# ***Not Run for a missing program) as failed, as ctest itself counts it. A failing test still
# stops the script, after the closing line.
passed=0
failed=0
skipped=0
counts=$(mktemp)
tally() { echo "tests: $passed passed, $failed failed, $skipped skipped"; }
count_results() {
    local line
    while IFS= read -r line; do
        # "  3/250 Test   #3: Suite.Name ........   Passed    0.02 sec"
        if [[ $line =~ \ Passed\ +[0-9.]+\ sec$ ]]; then
            passed=$((passed + 1))
        elif [[ $line =~ \*\*\*(Skipped|Not\ Run\ \(Disabled\))\ +[0-9.]+\ sec$ ]]; then
            skipped=$((skipped + 1))
        else
            failed=$((failed + 1))
        fi
    done < <(grep -E '^ *[0-9]+/[0-9]+ +Test +#[0-9]+: ' "$1" || true)
}
run_ctest() {
    local status=0
    ctest "$@" | tee "$counts" || status=$?
    count_results "$counts"
    if ((status != 0)); then
        tally
        exit "$status"
    fi
}

if [[ $stages == *" normal "* ]]; then
echo "== build (RelWithDebInfo) =="
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
echo "== tests =="
run_ctest --test-dir build --output-on-failure -j "$test_jobs" --timeout 300
stage_done "normal build and tests"
fi

if [[ $stages == *" sanitize "* ]]; then
    # Every test again with AddressSanitizer and UBSan; the first report fails the test. The
    # programs the tests start (kivo, kivo-sim) are built the same way and report the same.
    echo "== build (AddressSanitizer, UBSan) =="
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIVO_SANITIZE=ON \
        -DKIVO_BENCH=OFF >/dev/null
    cmake --build build-asan -j "$jobs"
    echo "== tests (AddressSanitizer, UBSan) =="
    # The sanitizers' settings hold for this ctest run only.
    ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1 \
        UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0 \
        run_ctest --test-dir build-asan --output-on-failure -j "$test_jobs" --timeout 900
    stage_done "sanitizer build and tests"
fi

if [[ $stages == *" fuzz "* ]]; then
    # Each fuzz target for a short while, starting from its seeds and the inputs of earlier
    # findings (fuzz/corpus), so a fault found once stays found.
    scripts/fuzz.sh "${KIVO_FUZZ_SECONDS:-20}"
    stage_done "fuzzing"
fi

if [[ $stages == *" package "* ]]; then
    # The package from a Release build in build-package: contents, desktop entry, file type,
    # lintian, apt install, the installed programs and manual pages, purge. Each check counts.
    package_status=0
    tests/package/check-package.sh build-package | tee "$counts" || package_status=$?
    package_passed=$(sed -n 's/^package checks: \([0-9]*\) passed.*/\1/p' "$counts")
    package_failed=$(sed -n 's/^package checks: .* \([0-9]*\) failed$/\1/p' "$counts")
    passed=$((passed + ${package_passed:-0}))
    failed=$((failed + ${package_failed:-0}))
    if ((package_status != 0)); then
        ((failed > 0)) || failed=$((failed + 1))
        tally
        exit "$package_status"
    fi
    stage_done "package"
fi

tally
