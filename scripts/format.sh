#!/usr/bin/env bash
# Formats the project's C++ sources with clang-format (.clang-format at the root), or
# with --check fails, naming the files, where any source is not formatted. The glibc
# sources under third_party/ keep their own style.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
ensure_packages clang-format
cd "$ROOT"
mapfile -t files < <(git ls-files '*.cpp' '*.h' ':!third_party/**')
if [ "${1:-}" = "--check" ]; then
    clang-format --dry-run --Werror "${files[@]}"
    echo "clang-format: ${#files[@]} files formatted"
else
    clang-format -i "${files[@]}"
fi
