#!/usr/bin/env bash
# The Debian packages the suite needs, and their installation: the one list
# that tools/demo.sh, tools/test.sh and .ci/run all go through.
#   bash tools/packages.sh demo   what building the suite and the demo need
#   bash tools/packages.sh test   that and what every test and benchmark uses
# As root the missing packages are installed (apt-get update first); for
# anyone else the apt-get command to run is printed and the script fails.
set -euo pipefail

# package              needed for
read -r -d '' table <<'EOF' || true
g++                    demo   the compiler
cmake                  demo   the build
ninja-build            demo   the build
pkg-config             demo   finding ncursesw and LMDB
libncurses-dev         demo   the terminal console
libgtest-dev           demo   the tests (the default build has them)
libgmock-dev           demo   the tests
libbenchmark-dev       test   the benchmarks
libsqlite3-dev         test   the benchmarks' SQLite column
liblmdb-dev            test   the benchmarks' LMDB column
tmux                   test   the terminal smoke tests
clang                  test   the fuzz targets
libclang-rt-14-dev     test   the fuzz targets' sanitizers
cups                   test   the print-queue tests (their own scheduler)
cups-client            test   the print-queue tests (lp, lpadmin)
glusterfs-server       test   the network-file-system test
glusterfs-client       test   the network-file-system test
EOF

purpose=${1:-test}
case "$purpose" in
  demo | test) ;;
  *) echo "usage: bash tools/packages.sh demo|test" >&2; exit 2 ;;
esac

wanted=()
while read -r package use _; do
  [ -n "$package" ] || continue
  if [ "$use" = demo ] || [ "$purpose" = test ]; then wanted+=("$package"); fi
done <<<"$table"

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "packages.sh: not a Debian system; the suite expects these (Debian names): ${wanted[*]}" >&2
  exit 0
fi

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

command="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  {
    echo "packages.sh: Debian packages are missing: ${missing[*]}"
    echo "As root, run:"
    echo
    echo "    $command"
    echo
    echo "then start this command again."
  } >&2
  exit 1
fi
echo "packages.sh: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends "${missing[@]}"
