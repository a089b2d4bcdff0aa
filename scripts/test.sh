#!/usr/bin/env bash
# Builds and runs every test: once in an optimised build, once under
# AddressSanitizer and UndefinedBehaviorSanitizer, then runs the fuzz targets
# for a bounded time. Fails when any of them fails.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install_deps.sh
jobs="$(nproc)"

run_suite() {
    local dir="$1"
    shift
    cmake -S . -B "$dir" "$@" >/dev/null
    # The sanitized build reuses the PQClean sources fetched for the first one.
    cmake --build "$dir" -j"$jobs"
    ctest --test-dir "$dir" --output-on-failure -j"$jobs"
}

run_suite build -DCMAKE_BUILD_TYPE=Release
# The sanitized build also refuses any warning of the project's own code.
run_suite build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVYR_SANITIZE=ON -DVYR_WERROR=ON \
    -DVYR_PQCLEAN_DIR="$PWD/build/_deps/PQClean"
scripts/fuzz.sh
