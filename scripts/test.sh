#!/usr/bin/env bash
# Sets up, builds and runs every test. SANITIZE=ON builds with AddressSanitizer and UndefinedBehaviorSanitizer;
# FUZZ_SECONDS=N (N > 0) also runs each fuzz target for N seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/build.sh
build_dir=build
[ "${SANITIZE:-OFF}" = "ON" ] && build_dir=build-sanitize

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Leaks inside system libraries that are none of ours (scripts/lsan.supp) do not fail a run.
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" --timeout 600

if [ "${FUZZ_SECONDS:-0}" -gt 0 ]; then
    scripts/fuzz.sh
fi
