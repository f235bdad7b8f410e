#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (with both sanitizers) in
# build-fuzz/ and runs each for a bounded time, from its checked-in corpus. The
# script target itself fails any command that takes too long (a second in the
# program as built for users, more under the sanitizers); -timeout only guards the
# whole input.
#   scripts/fuzz.sh [SECONDS]      (60 by default)
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
ensure_packages clang libclang-rt-14-dev
seconds="${1:-60}"
BUILD="$ROOT/build-fuzz"
build fuzz
for target in numtext script trace launch; do
    work="$(mktemp -d)"
    echo "== fuzzing $target for ${seconds}s"
    (cd "$work" && "$BUILD/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=300 -rss_limit_mb=4096 \
        -print_final_stats=1 "$work" "$ROOT/fuzz/corpus/$target" 2>&1 | grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|==|SUMMARY|#[0-9]+ +DONE)|ERROR|Assertion|after '" || true)
    # A crash or a broken invariant leaves an artifact: the run fails with it.
    if ls "$work"/crash-* "$work"/timeout-* "$work"/oom-* >/dev/null 2>&1; then
        echo "fuzz target $target failed; inputs kept in $work" >&2
        exit 1
    fi
    rm -rf "$work"
done
