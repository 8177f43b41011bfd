#!/usr/bin/env bash
# Fails when a source file of the tree differs from .clang-format, and names the files.
set -euo pipefail
cd "$1"
mapfile -t files < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find src tests tools bench -name '*.cpp' -o -name '*.h')
# One run over every file; on a difference, each file again to name the ones that differ.
if clang-format --dry-run -Werror "${files[@]}" >/dev/null 2>&1; then
    echo "${#files[@]} files formatted"
    exit 0
fi
bad=()
for f in "${files[@]}"; do
    clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
printf 'not formatted: %s\n' "${bad[@]}"
echo "run: clang-format -i ${bad[*]}"
exit 1
