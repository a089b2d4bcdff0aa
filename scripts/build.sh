#!/usr/bin/env bash
# Installs what is missing and builds the optimised command into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install_deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target vyr-independent-canonical-replay
