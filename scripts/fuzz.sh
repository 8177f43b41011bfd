#!/usr/bin/env bash
# Runs every fuzz target of build-asan/ (scripts/sanitize.sh builds them) for SECONDS each (default 600) from its seed
# corpus, printing the executions and coverage reached. Inputs it finds go to build-asan/fuzz-corpus/<target>/; a
# crash stops the run and leaves its input in build-asan/fuzz-crashes/, to be added to tests/fuzz/corpus/<target>/.
# fuzz.sh [SECONDS] [TARGET...]; KAMORA_FUZZ_SEED fixes the random seed (CI sets it, so that its short runs are
# the same runs every time and a fault they find is one a developer can run again).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
source scripts/sanitizer-env.sh
targets=("$@")
if ((${#targets[@]} == 0)); then
    targets=($(cd tests/fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//'))
fi
mkdir -p build-asan/fuzz-crashes
for t in "${targets[@]}"; do
    mkdir -p "build-asan/fuzz-corpus/$t"
    log=build-asan/fuzz-corpus/$t.log
    if ! build-asan/fuzz/"$t" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=4096 \
        ${KAMORA_FUZZ_SEED:+-seed="$KAMORA_FUZZ_SEED"} \
        -artifact_prefix="build-asan/fuzz-crashes/$t-" "build-asan/fuzz-corpus/$t" "tests/fuzz/corpus/$t" \
        >"$log" 2>&1; then
        tail -60 "$log" >&2
        echo "FAIL: $t found a fault; its input is in build-asan/fuzz-crashes/" >&2
        exit 1
    fi
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1)
    echo "$t: $runs runs in ${seconds} s, $cov"
done
