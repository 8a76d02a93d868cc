#!/usr/bin/env bash
# Builds Orvanta. The application itself does not exist yet: this builds every
# library that does, so that the command stays the one to use as the program grows.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)"
echo "Orvanta's libraries are built in ./build. The application program is not there yet."
