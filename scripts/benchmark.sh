#!/usr/bin/env bash
# Generates packages of 10^4, 10^5 and 10^6 events and measures, side by side,
# the whole command (without --verify-signatures) and reading and parsing the
# same events file alone: wall time (median of RUNS, default 3) and peak memory.
# Prints the ratios that the scale targets are stated in, memory also net of
# what the command takes on an empty events file. Then signs a package
# of VERIFY_EVENTS events (default 300) and times, per event, the three verify
# calls alone against the whole command with --verify-signatures.
set -euo pipefail
cd "$(dirname "$0")/.."

runs="${RUNS:-3}"
sizes=(${SIZES:-10000 100000 1000000})
build="build-bench"

scripts/install_deps.sh
if ! [ -x /usr/bin/time ]; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    $sudo apt-get install -y -qq time
fi
pqclean_option=()
if [ -f build/_deps/PQClean/.complete ]; then
    pqclean_option=(-DVYR_PQCLEAN_DIR="$PWD/build/_deps/PQClean")
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVYR_BENCH=ON -DVYR_BUILD_TESTS=OFF \
    "${pqclean_option[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" --target vyr-independent-canonical-replay generate_package parse_only \
    sign_package verify_bench >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Prints "<median wall seconds> <max peak KB>" over $runs runs of the command.
measure() {
    local times=() peak=0
    for _ in $(seq "$runs"); do
        /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>&1 || true
        read -r seconds kilobytes < <(tail -n 1 "$work/time")
        times+=("$seconds")
        [ "$kilobytes" -gt "$peak" ] && peak="$kilobytes"
    done
    printf '%s %s\n' "$(printf '%s\n' "${times[@]}" | sort -g | sed -n "$(((runs + 1) / 2))p")" "$peak"
}

# The memory that the command takes whatever the package (code, libraries),
# measured on an empty events file; the net ratio leaves it out.
mkdir -p "$work/empty"
"$build/bench/generate_package" 0 "$work/empty"
echo '[]' >"$work/empty/events.json"
read -r _ base_kb < <(measure "$build/vyr-independent-canonical-replay" \
    --events-file "$work/empty/events.json" --manifest-file "$work/empty/manifest.json")
awk -v m="$base_kb" 'BEGIN { printf "an empty package takes %.1f MB\n", m / 1024 }'

printf '%-9s %10s %10s %10s %10s %10s %9s %9s\n' events file_MB run_s parse_s run_MB run/parse mem/file net/file
previous=""
for size in "${sizes[@]}"; do
    dir="$work/$size"
    mkdir -p "$dir"
    "$build/bench/generate_package" "$size" "$dir"
    file_bytes=$(stat -c %s "$dir/events.json")
    read -r run_s run_kb < <(measure "$build/vyr-independent-canonical-replay" \
        --events-file "$dir/events.json" --manifest-file "$dir/manifest.json")
    read -r parse_s _ < <(measure "$build/bench/parse_only" "$dir/events.json")
    awk -v n="$size" -v f="$file_bytes" -v r="$run_s" -v p="$parse_s" -v m="$run_kb" -v b="$base_kb" 'BEGIN {
        printf "%-9d %10.1f %10.2f %10.2f %10.1f %10.2f %9.2f %9.2f\n", n, f / 1e6, r, p, m / 1024, r / p,
            m * 1024 / f, (m - b) * 1024 / f }'
    if [ -n "$previous" ]; then
        awk -v a="$previous" -v b="$run_s" 'BEGIN { printf "          time x10 events: %.1f times as long\n", b / a }'
    fi
    previous="$run_s"
    rm -rf "$dir"
done

verify_events="${VERIFY_EVENTS:-300}"
dir="$work/signed"
mkdir -p "$dir"
"$build/bench/generate_package" "$verify_events" "$dir"
"$build/bench/sign_package" "$dir/events.json" "$dir/manifest.json" "$dir/public_keys.json" "$dir/signatures.json"
"$build/bench/verify_bench" "$dir/events.json" "$dir/manifest.json" "$dir/public_keys.json" "$dir/signatures.json" 11
