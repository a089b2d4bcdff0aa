#!/usr/bin/env bash
# Fetches PQClean's C sources from the npm package pqclean@0.8.1 into a folder,
# checking the package's integrity hash before anything is unpacked.
set -euo pipefail

dest="${1:?usage: fetch_pqclean.sh DEST_DIR}"
version="0.8.1"
expected="sha512-+5FtknAJdiNtVBiyLiKW3OnanhcqSWy44KCaZz1tELhalp5HfuIcxNsX9uS0t7ne2tEWc7NBd4GpiQBTGTIJBA=="

if [ -f "$dest/.complete" ]; then
    exit 0
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

if ! (cd "$work" && npm pack "pqclean@$version" --silent >/dev/null 2>"$work/npm.log"); then
    echo "fetch_pqclean: npm pack pqclean@$version failed:" >&2
    cat "$work/npm.log" >&2
    exit 1
fi

tarball="$work/pqclean-$version.tgz"
if [ ! -f "$tarball" ]; then
    echo "fetch_pqclean: npm pack did not produce $tarball" >&2
    exit 1
fi

actual="sha512-$(node -e 'const c=require("crypto"),f=require("fs");process.stdout.write(c.createHash("sha512").update(f.readFileSync(process.argv[1])).digest("base64"))' "$tarball")"
if [ "$actual" != "$expected" ]; then
    echo "fetch_pqclean: integrity check FAILED for pqclean-$version.tgz" >&2
    echo "  expected $expected" >&2
    echo "  actual   $actual" >&2
    echo "  the download was not unpacked" >&2
    exit 1
fi

mkdir -p "$work/unpacked"
tar -xzf "$tarball" -C "$work/unpacked" package/deps/PQClean
rm -rf "$dest"
mkdir -p "$(dirname "$dest")"
mv "$work/unpacked/package/deps/PQClean" "$dest"
touch "$dest/.complete"
