#!/usr/bin/env bash
# Sets up what Tandrel needs on Debian, builds it, then starts it or runs every test.
#   ./build.sh start   install what is missing, build, start Tandrel on the sample modules
#   ./build.sh test    install what is missing, build, run every test
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake ninja-build g++ qt6-base-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev
          fonts-dejavu-core clang libclang-rt-14-dev libfuse3-dev fuse3 nlohmann-json3-dev hyperfine)

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
}

build() {
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build -j "$(nproc)"
}

case "${1:-start}" in
start)
    install_missing
    build
    cd build/samples && exec ../src/tandrel
    ;;
test)
    install_missing
    build
    (cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)")
    # The core once more under AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzzer.
    [ -f .ci/sanitize ] && bash .ci/sanitize
    [ -f .ci/fuzz ] && bash .ci/fuzz
    ;;
*)
    echo "usage: $0 [start|test]" >&2
    exit 2
    ;;
esac
