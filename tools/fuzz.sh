#!/usr/bin/env bash
# Runs every fuzz target for a while (default 60 seconds each) under libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer, from the committed corpus and dictionary. An input that crashes a target is copied
# into the committed corpus, so every later ./test.sh replays it; the script then fails.
#   tools/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
scripts/install-deps.sh
if ! command -v clang++ >/dev/null; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends clang
fi
build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ=ON >/dev/null
# One target per corpus folder.
targets=$(cd tests/fuzz/corpus && ls -d */ | tr -d /)
failed=0
for name in $targets; do
    cmake --build "$build" --target "fuzz_$name"
    work="$build/corpus/$name"
    crashes="$build/crashes/$name"
    mkdir -p "$work" "$crashes"
    if ! "$build/tests/fuzz/fuzz_$name" "$work" "tests/fuzz/corpus/$name" -dict=tests/fuzz/list.dict \
        -max_total_time="$seconds" -artifact_prefix="$crashes/" -print_final_stats=1; then
        failed=1
    fi
    for crash in "$crashes"/*; do
        [ -e "$crash" ] || continue
        cp "$crash" "tests/fuzz/corpus/$name/$(basename "$crash")"
        echo "crash kept as tests/fuzz/corpus/$name/$(basename "$crash")"
        failed=1
    done
done
exit $failed
