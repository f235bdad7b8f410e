#!/usr/bin/env bash
# Builds the program and runs the benchmarks: prints their table with each goal's
# ratio, and draws the trace's scaling chart into docs/trace-scaling.png. Where the
# web build exists (build-web/site), the page's benchmark runs too.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
ensure_packages
build
out="$BUILD/bench"
"$out/bench_core" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
    --benchmark_out="$out/bench_core.json" --benchmark_out_format=json "$@"
"$out/bench_export"
if [ -x "$out/bench_paint" ]; then
    "$out/bench_paint"
    "$out/bench_typing"
    "$out/bench_paste"
    "$out/bench_scale"
    "$out/bench_startup"
fi
if [ -x "$out/bench_chart" ]; then
    mkdir -p "$ROOT/docs"
    "$out/bench_chart" "$out/bench_core.json" "$ROOT/docs/trace-scaling.png" && echo "chart: docs/trace-scaling.png"
fi
if [ -f "$ROOT/build-web/site/index.html" ]; then
    ensure_node_modules
    (cd "$ROOT" && node bench/web/page_bench.mjs build-web/site "$out/bench_core")
    (cd "$ROOT" && node bench/web/paste_bench.mjs build-web/site)
fi
