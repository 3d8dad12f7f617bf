#!/usr/bin/env bash
# Install what the build lacks (tools/packages.sh), build the suite, make the
# demo company's data directory (once), and start the menu stand-in with the
# demo configuration in this terminal.
#   bash tools/demo.sh          (rm -rf build/demo to start the demo afresh)
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/packages.sh demo

cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"

data=build/demo/data
mkdir -p "$data"
if [ -z "$(ls -A "$data")" ]; then
  if [ -x build/bin/democompany ]; then
    build/bin/democompany "$data"
  else
    echo "demo.sh: build/bin/democompany is not built; the data directory stays empty" >&2
  fi
fi

export SUITE_CONSOLE=terminal
exec build/bin/suitemenu tools/demo.cfg
