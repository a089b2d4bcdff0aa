#!/usr/bin/env bash
# Measures the command against its speed and memory targets and prints each
# target with its measured ratio and its limit, "met" or "NOT MET", then all of
# them again in a closing summary. Release build in build-bench; wall time is
# the median of RUNS runs and peak memory the largest of them (/usr/bin/time);
# the programs compared are run in turn within each round, side by side.
#
# Sections (SECTIONS, default all, in this order):
#   parse    reading and parsing the events file (bench/parse_only) against
#            simdjson's DOM parse (bench/simdjson_parse)
#   floor    the whole command against parse_only plus SHA3-256 over a buffer
#            as long as the snapshot's canonical text (bench/digest_floor), and
#            libcrypto's SHA3-256 against PQClean's over that buffer
#   growth   time and peak memory over the sizes, memory against the file
#   hostile  peak memory and time on packages shaped to make them grow
#   verify   signed runs: the command against the three verify calls alone,
#            and N copies of one signed event
#
# Settings (environment): RUNS (3); SIZES (10000 100000 1000000; parse and floor
# use the largest); SHARED_LOSS (2000 4000 8000); REPEATED_TRIGGERS (950000);
# UNKNOWN_BYTES (10485760); VERIFY_EVENTS (300); DUPLICATE_EVENTS (1000);
# MEMORY_CAP_KB (8000000: every hostile run is capped with ulimit -v, and
# skipped when less memory than that is available); JOBS (8);
# VYR_PQCLEAN_DIR (a local PQClean, else build/_deps/PQClean when complete).
# A quick check: SECTIONS="parse floor" SIZES="10000 100000" RUNS=1.
set -euo pipefail
cd "$(dirname "$0")/.."

runs="${RUNS:-3}"
read -r -a sections <<<"${SECTIONS:-parse floor growth hostile verify}"
read -r -a sizes <<<"${SIZES:-10000 100000 1000000}"
read -r -a shared_loss_sizes <<<"${SHARED_LOSS:-2000 4000 8000}"
repeated_triggers="${REPEATED_TRIGGERS:-950000}"
unknown_bytes="${UNKNOWN_BYTES:-10485760}"
verify_events="${VERIFY_EVENTS:-300}"
duplicate_events="${DUPLICATE_EVENTS:-1000}"
memory_cap_kb="${MEMORY_CAP_KB:-8000000}"
jobs="${JOBS:-8}"
build="build-bench"

# What the build and the tests need, then the reference parser and the timer.
scripts/install_deps.sh
missing=()
for package in libsimdjson-dev time; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ "${#missing[@]}" -gt 0 ]; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    echo "Installing: ${missing[*]}" >&2
    $sudo apt-get update -qq >&2
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

pqclean_option=()
if [ -n "${VYR_PQCLEAN_DIR:-}" ]; then
    pqclean_option=(-DVYR_PQCLEAN_DIR="$VYR_PQCLEAN_DIR")
elif [ -f build/_deps/PQClean/.complete ]; then
    pqclean_option=(-DVYR_PQCLEAN_DIR="$PWD/build/_deps/PQClean")
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVYR_BENCH=ON -DVYR_BUILD_TESTS=OFF \
    "${pqclean_option[@]}" >/dev/null
cmake --build "$build" -j"$jobs" --target vyr-independent-canonical-replay generate_package generate_hostile \
    parse_only simdjson_parse digest_floor sign_package verify_bench >/dev/null
command="$build/vyr-independent-canonical-replay"
tools="$build/bench"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/runs"
summary=()

echo "revision $(git describe --always --dirty), $(nproc) processors, load $(cut -d' ' -f1-3 /proc/loadavg)," \
    "RUNS=$runs"

# One run of a program, timed: appends "<seconds> <peak KB> <status>" to the
# label's list and keeps its standard output and error under the label.
timed() {
    local label="$1" status=0
    shift
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" >"$work/$label.out" 2>"$work/$label.err" || status=$?
    printf '%s %s\n' "$(tail -n 1 "$work/time")" "$status" >>"$work/runs/$label"
}

# The same, under an address-space cap, so that no package can take the machine.
capped() {
    (
        ulimit -v "$memory_cap_kb"
        timed "$@"
    )
}

recorded() { [ -f "$work/runs/$1" ] && wc -l <"$work/runs/$1" || echo 0; }
# A label's median seconds, largest peak KB and last status.
median_seconds() { cut -d' ' -f1 "$work/runs/$1" | sort -g | sed -n "$((($(recorded "$1") + 1) / 2))p"; }
peak_kb() { cut -d' ' -f2 "$work/runs/$1" | sort -g | tail -n 1; }
last_status() { tail -n 1 "$work/runs/$1" | cut -d' ' -f3; }
# Median of the seconds that digest_floor printed (its second field, or the
# field given), over its runs. LABEL [FIELD].
digest_seconds() {
    cut -d' ' -f"${2:-2}" "$work/digest.$1" | sort -g | sed -n "$((($(wc -l <"$work/digest.$1") + 1) / 2))p"
}

# Prints a target's line and keeps it for the summary: NAME RATIO LIMIT.
target() {
    local line
    # Judged on the figure as printed.
    line="$(awk -v n="$1" -v r="$2" -v l="$3" 'BEGIN {
        r = sprintf("%.2f", r)
        printf "%s: %s (limit %s) %s", n, r, l, (r + 0 <= l + 0 ? "met" : "NOT MET") }')"
    echo "$line"
    summary+=("$line")
}
# A target that could not be measured: NAME WHY.
unmeasured() {
    echo "$1: $2"
    summary+=("$1: $2")
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", (b > 0 ? a / b : 1e9) }'; }
megabytes() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
file_megabytes() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.1f", b / 1e6 }'; }

# A generated package of N events, made once.
generated() {
    local dir="$work/generated-$1"
    if [ ! -d "$dir" ]; then
        mkdir -p "$dir"
        "$tools/generate_package" "$1" "$dir"
    fi
    echo "$dir"
}
# RUNNER LABEL DIR [OPTIONS]: the command over the package in DIR, through timed or capped.
on_package() {
    local runner="$1" label="$2" dir="$3"
    shift 3
    "$runner" "$label" "$command" --events-file "$dir/events.json" --manifest-file "$dir/manifest.json" "$@"
}

# Rounds of the command, parse_only, simdjson_parse and digest_floor on one
# generated package, each only as far as the sections that ask for it need,
# so that no program is measured more than RUNS times.
measure_generated() {
    local size="$1" dir
    shift
    dir="$(generated "$size")"
    for _ in $(seq "$runs"); do
        for program in "$@"; do
            if [ "$(recorded "$program-$size")" -ge "$runs" ]; then continue; fi
            case "$program" in
            run) on_package timed "run-$size" "$dir" ;;
            parse) timed "parse-$size" "$tools/parse_only" "$dir/events.json" ;;
            simdjson) timed "simdjson-$size" "$tools/simdjson_parse" "$dir/events.json" ;;
            digest)
                timed "digest-$size" "$tools/digest_floor" "$dir/events.json" "$dir/manifest.json" --also-pqclean
                cat "$work/digest-$size.out" >>"$work/digest.$size"
                ;;
            esac
        done
    done
}

largest="${sizes[-1]}"

parse_section() {
    echo
    echo "== parse: reading and parsing $largest events against simdjson's DOM parse"
    measure_generated "$largest" parse simdjson
    local dir parse simdjson
    dir="$(generated "$largest")"
    parse="$(median_seconds "parse-$largest")"
    simdjson="$(median_seconds "simdjson-$largest")"
    echo "events file $(file_megabytes "$dir/events.json") MB: parse_only $parse s, simdjson_parse $simdjson s"
    target "parse_only / simdjson_parse at $largest events" "$(ratio "$parse" "$simdjson")" 1.5
}

floor_section() {
    echo
    echo "== floor: the whole command against parse_only + SHA3-256 over the snapshot text, $largest events"
    measure_generated "$largest" run parse digest
    local parse digest floor run bytes
    parse="$(median_seconds "parse-$largest")"
    digest="$(digest_seconds "$largest")"
    bytes="$(head -n 1 "$work/digest.$largest" | cut -d' ' -f1)"
    floor="$(awk -v p="$parse" -v d="$digest" 'BEGIN { printf "%.3f", p + d }')"
    run="$(median_seconds "run-$largest")"
    echo "snapshot text $(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1e6 }') MB, SHA3-256 over it $digest s;" \
        "floor = parse_only $parse s + $digest s = $floor s; whole command $run s"
    # The digest the texts had before: PQClean's, absorbed in the same pieces.
    local pqclean
    pqclean="$(digest_seconds "$largest" 4)"
    echo "the snapshot digests use libcrypto's SHA3-256: over the same text PQClean's takes $pqclean s" \
        "(libcrypto / PQClean: $(ratio "$digest" "$pqclean"))"
    target "whole command / floor at $largest events" "$(ratio "$run" "$floor")" 1.5
}

growth_section() {
    echo
    echo "== growth: the whole command over the sizes"
    # What the command takes whatever the package (code, libraries), on an empty events file.
    mkdir -p "$work/empty"
    "$tools/generate_package" 0 "$work/empty"
    echo '[]' >"$work/empty/events.json"
    for _ in $(seq "$runs"); do on_package timed empty "$work/empty"; done
    local base_kb previous="" previous_size="" spread_min="" spread_max="" growth_targets=()
    base_kb="$(peak_kb empty)"
    echo "an empty package peaks at $(megabytes "$base_kb") MB; net = less that"
    printf '%-9s %9s %8s %9s %11s %11s %9s\n' events file_MB run_s peak_MB peak_B/event net_B/event peak/file
    for size in "${sizes[@]}"; do
        measure_generated "$size" run
        local dir file_bytes run kb
        dir="$(generated "$size")"
        file_bytes="$(stat -c %s "$dir/events.json")"
        run="$(median_seconds "run-$size")"
        kb="$(peak_kb "run-$size")"
        awk -v n="$size" -v f="$file_bytes" -v r="$run" -v k="$kb" -v b="$base_kb" 'BEGIN {
            printf "%-9d %9.1f %8.2f %9.1f %11.0f %11.0f %9.2f\n", n, f / 1e6, r, k / 1024, k * 1024 / n,
                (k - b) * 1024 / n, k * 1024 / f }'
        local net
        net="$(awk -v n="$size" -v k="$kb" -v b="$base_kb" 'BEGIN { printf "%.1f", (k - b) * 1024 / n }')"
        spread_min="$(awk -v a="${spread_min:-$net}" -v b="$net" 'BEGIN { print (b < a ? b : a) }')"
        spread_max="$(awk -v a="${spread_max:-$net}" -v b="$net" 'BEGIN { print (b > a ? b : a) }')"
        if [ -n "$previous" ] && [ "$size" -eq $((previous_size * 10)) ]; then
            growth_targets+=("whole-command time($size) / time($previous_size)" "$(ratio "$run" "$previous")")
        fi
        previous="$run"
        previous_size="$size"
    done
    # The target is set on the two largest sizes; a smaller pair runs for tens of
    # milliseconds in a cache-sized file and is shown for information only.
    for ((i = 0; i < ${#growth_targets[@]}; i += 2)); do
        if ((i + 2 == ${#growth_targets[@]})); then
            target "${growth_targets[i]}" "${growth_targets[i + 1]}" 11
        else
            printf '%s: %.2f (for information)\n' "${growth_targets[i]}" "${growth_targets[i + 1]}"
        fi
    done
    target "peak memory per event, net, largest / smallest over ${sizes[*]} (flat: no limit given, taken as at most 1.25)" \
        "$(ratio "$spread_max" "$spread_min")" 1.25
    local dir
    dir="$(generated "$largest")"
    target "peak RSS / events file at $largest events" \
        "$(awk -v k="$(peak_kb "run-$largest")" -v f="$(stat -c %s "$dir/events.json")" \
            'BEGIN { printf "%.4f", k * 1024 / f }')" 3
}

# Runs a hostile package RUNS times under the cap (with digest_floor beside the
# command when asked) and prints its memory target; "skipped" or "out of memory"
# when it cannot be measured. SHAPE N [digest].
hostile_package() {
    local shape="$1" n="$2" with_digest="${3:-}" label="$1-$2" dir available_kb
    dir="$work/$label"
    mkdir -p "$dir"
    "$tools/generate_hostile" "$shape" "$n" "$dir"
    available_kb="$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo)"
    if [ "$available_kb" -lt "$memory_cap_kb" ]; then
        unmeasured "$label" "skipped: $(megabytes "$available_kb") MB available, below the cap of" \
            "$(megabytes "$memory_cap_kb") MB"
        return 1
    fi
    for _ in $(seq "$runs"); do
        on_package capped "$label" "$dir"
        if [ -n "$with_digest" ]; then
            capped "digest-$label" "$tools/digest_floor" "$dir/events.json" "$dir/manifest.json"
            cat "$work/digest-$label.out" >>"$work/digest.$label"
        fi
    done
    local file_bytes kb limit_kb
    file_bytes="$(stat -c %s "$dir/events.json")"
    if [ "$(last_status "$label")" = 2 ] && grep -q "out of memory" "$work/$label.err"; then
        unmeasured "$label peak RSS" "out of memory under the cap of $(megabytes "$memory_cap_kb") MB" \
            "(events file $(file_megabytes "$dir/events.json") MB)"
        return 1
    fi
    kb="$(peak_kb "$label")"
    limit_kb="$(awk -v f="$file_bytes" 'BEGIN { printf "%.0f", 3 * f / 1024 + 64 * 1024 }')"
    echo "$label: events file $(file_megabytes "$dir/events.json") MB, whole command $(median_seconds "$label") s," \
        "peak $(megabytes "$kb") MB, status $(last_status "$label")"
    target "$label peak RSS / (3 x file + 64 MB = $(megabytes "$limit_kb") MB)" "$(ratio "$kb" "$limit_kb")" 1
}

hostile_section() {
    echo
    echo "== hostile: memory against 3 x file + 64 MB, and shared_loss time against digest_floor's seconds"
    echo "(every run under ulimit -v $memory_cap_kb, $(megabytes "$memory_cap_kb") MB of address space)"
    for n in "${shared_loss_sizes[@]}"; do
        hostile_package shared_loss "$n" digest || continue
        local label="shared_loss-$n"
        if [ "$(last_status "digest-$label")" != 0 ]; then
            unmeasured "$label time / digest_floor" \
                "digest_floor failed: $(head -n 1 "$work/digest-$label.err")"
            continue
        fi
        local digest
        digest="$(digest_seconds "$label")"
        echo "$label: SHA3-256 over its $(cut -d' ' -f1 "$work/digest.$label" | head -n 1)-byte snapshot text" \
            "takes $digest s"
        target "$label whole command / digest_floor seconds" "$(ratio "$(median_seconds "$label")" "$digest")" 2
    done
    hostile_package repeated_triggers "$repeated_triggers" || true
    hostile_package unknown_value "$unknown_bytes" || true
}

# Signs the package in DIR with the tests' signing tool.
sign() { "$build/tools/sign_package" "$1/events.json" "$1/manifest.json" "$1/public_keys.json" "$1/signatures.json"; }

verify_section() {
    echo
    echo "== verify: signed runs"
    local dir="$work/signed"
    mkdir -p "$dir"
    "$tools/generate_package" "$verify_events" "$dir"
    sign "$dir"
    "$tools/verify_bench" "$dir/events.json" "$dir/manifest.json" "$dir/public_keys.json" \
        "$dir/signatures.json" 11 | tee "$work/verify_bench.out"
    local per_call_us
    per_call_us="$(awk '/^three verify calls alone:/ { print $5 }' "$work/verify_bench.out")"
    local line
    line="verify_bench on $(awk '/^events/ { print $2 + 0 }' "$work/verify_bench.out") generated events,"
    line+=" whole command per event / three verify calls alone per"
    line+=" paired event: $(awk '/^command \/ verify calls:/ { printf "%s (median), %s (fastest)", $5, $6 }' \
        "$work/verify_bench.out")"
    echo "$line"
    summary+=("$line")

    dir="$work/duplicates"
    mkdir -p "$dir"
    "$tools/generate_hostile" duplicate_events "$duplicate_events" "$dir"
    sign "$dir"
    for _ in $(seq "$runs"); do
        on_package timed duplicates "$dir" --public-keys-file "$dir/public_keys.json" \
            --signatures-file "$dir/signatures.json" --verify-signatures
    done
    local seconds verified
    seconds="$(median_seconds duplicates)"
    verified="$(grep -c '"verdict": "verified"' "$work/duplicates.out" || true)"
    line="$(awk -v n="$duplicate_events" -v s="$seconds" -v v="$per_call_us" 'BEGIN {
        printf "duplicate_events %d, signed, --verify-signatures: %.2f s, %.3f ms per event;", n, s, s * 1000 / n
        printf " the three verify calls alone take %.3f ms per event (ratio %.3f), so without reuse about %.1f s",
            v / 1000, s * 1e6 / n / v, n * v / 1e6 }')"
    echo "$line ($verified of $duplicate_events reports verified)"
    summary+=("$line")
}

for section in "${sections[@]}"; do
    case "$section" in
    parse) parse_section ;;
    floor) floor_section ;;
    growth) growth_section ;;
    hostile) hostile_section ;;
    verify) verify_section ;;
    *) echo "unknown section: $section (parse floor growth hostile verify)" >&2; exit 2 ;;
    esac
done

echo
echo "== summary (load now $(cut -d' ' -f1-3 /proc/loadavg))"
printf '%s\n' "${summary[@]}"
