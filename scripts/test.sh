#!/usr/bin/env bash
# Installs what is missing, builds everything in debug mode and runs every test
# with ctest. Fails when a test fails or when no test ran.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset debug >/dev/null
jobs=$(nproc)
cmake --build --preset debug -j "$jobs"
ctest --preset debug -j "$jobs"
