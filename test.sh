#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in a plain build, once under ASan, LeakSanitizer and
# UBSan.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
# The server tests run against a cluster of their own, ended however the run ends.
source scripts/test-cluster.sh
trap stop_test_cluster EXIT
start_test_cluster
jobs=$(nproc)

run_config() {
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300
}

run_config build/test -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1 \
    run_config build/asan -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON
