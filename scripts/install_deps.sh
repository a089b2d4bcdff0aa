#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
set -euo pipefail

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

missing=()
# libssl-dev gives libcrypto's SHA3-256; clang and its runtime library build the libFuzzer targets.
for package in cmake make g++ libgtest-dev libcli11-dev libssl-dev clang libclang-rt-14-dev; do
    installed "$package" || missing+=("$package")
done
# npm fetches PQClean; it may come with Node.js rather than as Debian's package.
command -v npm >/dev/null 2>&1 || missing+=(npm)

if [ "${#missing[@]}" -gt 0 ]; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    echo "Installing: ${missing[*]}" >&2
    $sudo apt-get update -qq >&2
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi
