#!/usr/bin/env bash
# Reformats every tracked C++ file by .clang-format. With --check it changes nothing and fails, naming each file
# that reformatting would change.
set -euo pipefail
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format}
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')

if [ "${1:-}" != "--check" ]; then
    printf '%s\0' "${files[@]}" | xargs -0 -n 32 -P "$(nproc)" "$format" -i --style=file
    exit 0
fi
unformatted=()
for file in "${files[@]}"; do
    "$format" --style=file --dry-run -Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done
if [ ${#unformatted[@]} -gt 0 ]; then
    printf 'not formatted (run tools/format.sh): %s\n' "${unformatted[@]}" >&2
    exit 1
fi
