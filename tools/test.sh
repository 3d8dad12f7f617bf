#!/usr/bin/env bash
# Build everything and run every test: each fuzz target for a short while,
# then the unit and program tests through CTest (whose summary closes the run).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"

if command -v clang++ >/dev/null 2>&1; then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$jobs" --target suite_fuzzers
  for f in build-fuzz/fuzz/*; do
    [ -x "$f" ] || continue
    echo "fuzzing $(basename "$f") for 30 s"
    "$f" -max_total_time=30 -rss_limit_mb=2048 >/dev/null 2>"build-fuzz/$(basename "$f").log" ||
      { tail -n 40 "build-fuzz/$(basename "$f").log"; exit 1; }
  done
fi

ctest --preset default -j "$jobs"
