#!/usr/bin/env bash
# Install what is missing (tools/packages.sh), build everything and run every
# test: the fuzz targets side by side, each for a short while, then the unit
# and program tests through CTest (whose summary closes the run).
set -euo pipefail
cd "$(dirname "$0")/.."
cores=$(nproc)
fuzz_seconds=30

bash tools/packages.sh test

cmake --preset default >/dev/null
cmake --build --preset default -j "$cores"

# A fuzz target, its log and its findings in build-fuzz/; a file NAME.failed
# beside the log when it ended with a finding. The fuzz preset builds with
# -fno-sanitize-recover=all, so every sanitizer finding ends the target; an
# input that takes more than 10 s is a finding too.
fuzz_one() {
  local target=$1 name
  name=$(basename "$target")
  rm -f "build-fuzz/$name.failed"
  "$target" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 -artifact_prefix=build-fuzz/ \
    >/dev/null 2>"build-fuzz/$name.log" || touch "build-fuzz/$name.failed"
}

if command -v clang++ >/dev/null 2>&1; then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$cores" --target suite_fuzzers
  targets=()
  for f in build-fuzz/fuzz/*; do [ -x "$f" ] && targets+=("$f"); done
  echo "fuzzing ${#targets[@]} targets for $fuzz_seconds s each, $cores at a time"
  for f in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$cores" ]; do wait -n || true; done
    fuzz_one "$f" &
  done
  wait
  failed=0
  for f in "${targets[@]}"; do
    name=$(basename "$f")
    [ -e "build-fuzz/$name.failed" ] || continue
    echo "=== $name found a fault (build-fuzz/$name.log):"
    tail -n 40 "build-fuzz/$name.log"
    failed=1
  done
  [ "$failed" -eq 0 ] || exit 1
fi

ctest --preset default -j "$cores"
