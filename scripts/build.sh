#!/usr/bin/env bash
# Installs what is missing and builds the optimised command into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install_deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
# Build progress goes to standard error, so that standard output holds only the report.
cmake --build build -j"$(nproc)" --target vyr-independent-canonical-replay >&2
