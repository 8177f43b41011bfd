#!/usr/bin/env bash
# The sanitizer run: builds everything with clang under AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/, runs the whole CTest suite there (the fuzz targets' seeds and past crashes included), then each fuzz
# target for a short while (scripts/fuzz.sh). Any fault stops the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
CC=clang-15 CXX=clang++-15 cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" -DKAMORA_SANITIZE=ON \
    "${launcher[@]}" >/dev/null
cmake --build build-asan --parallel "$(nproc)"
source scripts/sanitizer-env.sh
ctest --test-dir build-asan --output-on-failure --timeout 900
KAMORA_FUZZ_SEED=${KAMORA_FUZZ_SEED:-1} bash scripts/fuzz.sh "${KAMORA_FUZZ_SECONDS:-30}"
