#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs each for a bounded time (FUZZ_SECONDS,
# default 60) from the seed corpus in fuzz/corpus. Any crash, leak, hang or
# sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-60}"
build="build-fuzz"
targets=(read_events_fuzz read_manifest_fuzz read_public_key_bundles_fuzz read_signature_records_fuzz
         read_auth_event_fuzz)

pqclean_option=()
if [ -f build/_deps/PQClean/.complete ]; then
    pqclean_option=(-DVYR_PQCLEAN_DIR="$PWD/build/_deps/PQClean")
fi
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVYR_FUZZ=ON -DVYR_SANITIZE=ON \
    -DVYR_BUILD_TESTS=OFF "${pqclean_option[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The targets run side by side; each works on a copy of its seeds so that the
# committed corpus stays as it is.
pids=()
for target in "${targets[@]}"; do
    mkdir -p "$work/$target/corpus" "$work/$target/artifacts"
    cp fuzz/corpus/"$target"/* "$work/$target/corpus/"
    "$build/fuzz/$target" "$work/$target/corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=65536 -dict=fuzz/json.dict -print_final_stats=1 -artifact_prefix="$work/$target/artifacts/" \
        >"$work/$target/log" 2>&1 &
    pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
    target="${targets[$i]}"
    if wait "${pids[$i]}"; then
        echo "fuzz $target: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$work/$target/log" | grep -o '[0-9]*$') runs, no finding"
    else
        failed=1
        echo "fuzz $target: FAILED" >&2
        tail -n 60 "$work/$target/log" >&2
        for artifact in "$work/$target/artifacts"/*; do
            [ -f "$artifact" ] && { echo "input ($artifact):" >&2; od -c "$artifact" | head -20 >&2; }
        done
    fi
done
exit "$failed"
