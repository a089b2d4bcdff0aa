#!/usr/bin/env bash
# Compares, byte for byte, what the command built from this work tree writes
# (standard output, standard error, exit status) with what the command built
# from another revision writes (default HEAD), over: the examples, the fixture
# packages, generated packages (SIZES, default 10^4 and 10^5 events), the
# hostile packages, and every conformance-corpus and fuzz-seed file given in
# place of each package file. Prints each difference and fails when there is one.
#
#   scripts/compare_reports.sh [REVISION]
set -euo pipefail
cd "$(dirname "$0")/.."

revision="${1:-HEAD}"
sizes=(${SIZES:-10000 100000})
build="build-bench"

scripts/install_deps.sh
pqclean_option=()
if [ -f build/_deps/PQClean/.complete ]; then
    pqclean_option=(-DVYR_PQCLEAN_DIR="$PWD/build/_deps/PQClean")
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVYR_BENCH=ON -DVYR_BUILD_TESTS=OFF \
    "${pqclean_option[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" --target vyr-independent-canonical-replay generate_package \
    generate_hostile sign_package >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/base-src"
git archive "$revision" | tar -x -C "$work/base-src"
cmake -S "$work/base-src" -B "$work/base-build" -DCMAKE_BUILD_TYPE=Release -DVYR_BUILD_TESTS=OFF \
    "${pqclean_option[@]}" >/dev/null
cmake --build "$work/base-build" -j"$(nproc)" --target vyr-independent-canonical-replay >/dev/null
base="$work/base-build/vyr-independent-canonical-replay"
candidate="$build/vyr-independent-canonical-replay"

packages=(examples tests/fixtures/signed tests/fixtures/packages/*)
for size in "${sizes[@]}"; do
    mkdir -p "$work/generated-$size"
    "$build/bench/generate_package" "$size" "$work/generated-$size"
    packages+=("$work/generated-$size")
done
for shape in "shared_loss 300" "repeated_triggers 20000" "unknown_value 100000" "duplicate_events 50"; do
    read -r name n <<<"$shape"
    mkdir -p "$work/$name"
    "$build/bench/generate_hostile" "$name" "$n" "$work/$name"
    packages+=("$work/$name")
done
# Copies of one signed event, so that verification by copies is compared too.
"$build/tools/sign_package" "$work/duplicate_events/events.json" "$work/duplicate_events/manifest.json" \
    "$work/duplicate_events/public_keys.json" "$work/duplicate_events/signatures.json" >/dev/null

runs=0
differences=0
# Runs both commands with the same arguments and compares the three results.
compare() {
    runs=$((runs + 1))
    local status_base=0 status_candidate=0
    "$base" "$@" >"$work/base.out" 2>"$work/base.err" || status_base=$?
    "$candidate" "$@" >"$work/candidate.out" 2>"$work/candidate.err" || status_candidate=$?
    if [ "$status_base" != "$status_candidate" ] || ! cmp -s "$work/base.out" "$work/candidate.out" ||
        ! cmp -s "$work/base.err" "$work/candidate.err"; then
        differences=$((differences + 1))
        echo "DIFFERENT: $* (status $status_base, now $status_candidate)"
        diff <(cat "$work/base.out" "$work/base.err") <(cat "$work/candidate.out" "$work/candidate.err") |
            head -n 10 || true
    fi
}

for package in "${packages[@]}"; do
    files=(--events-file "$package/events.json" --manifest-file "$package/manifest.json")
    compare "${files[@]}"
    compare "${files[@]}" --verbose
    if [ -f "$package/public_keys.json" ]; then
        compare "${files[@]}" --public-keys-file "$package/public_keys.json" \
            --signatures-file "$package/signatures.json" --verify-signatures --verbose
    fi
done

signed=tests/fixtures/signed
for file in tests/fixtures/jsontestsuite/test_parsing/* fuzz/corpus/*/*; do
    compare --events-file "$file" --manifest-file "$signed/manifest.json"
    compare --events-file "$signed/events.json" --manifest-file "$file" --verbose
    compare --events-file "$signed/events.json" --manifest-file "$signed/manifest.json" --verify-signatures \
        --public-keys-file "$file" --signatures-file "$signed/signatures.json"
    compare --events-file "$signed/events.json" --manifest-file "$signed/manifest.json" --verify-signatures \
        --public-keys-file "$signed/public_keys.json" --signatures-file "$file"
done

echo "$runs runs compared with $revision, $differences different"
[ "$differences" -eq 0 ]
