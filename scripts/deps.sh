#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running vek need, where missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config          # build
    clang lld libclang-rt-14-dev              # fuzz targets (libFuzzer) and sanitizer runtime
    gcovr                                     # coverage summary (scripts/coverage.sh)
    g++-aarch64-linux-gnu                     # the drivers' source checked to build for 64-bit ARM
    libgtest-dev libgmock-dev                 # unit tests
    libbenchmark-dev                          # benchmarks
    libsdl2-dev                               # window backend
    libpng-dev                                # the bitmap tool, tests reading screenshots
    zlib1g-dev                                # compressed console fonts at build time, screenshots
    console-data                              # bitmap fonts converted into the video drivers
    xauth xvfb                                # the demo in a virtual display when none is present
    dpkg-dev                                  # the Debian package: cpack's dependency list (dpkg-shlibdeps)
    libwebsockets-dev                         # browser display backend (HTTP and WebSocket server)
    nodejs chromium                           # browser display test: puppeteer-core drives Chromium
    python3 python3-pytest                    # the Python binding and its tests
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
# npm comes with some Node.js builds and is its own Debian package with others.
if ! command -v npm >/dev/null 2>&1; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq npm >/dev/null
fi
