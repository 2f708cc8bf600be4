#!/usr/bin/env bash
# Sets up what Tandrel needs on Debian, builds it, then starts it or runs every test.
#   ./build.sh start   install what is missing, build, start Tandrel on the sample modules
#   ./build.sh test    install what is missing, build, run every test, the sanitizer build, the fuzzer
#                      and the Windows build's tests under Wine
set -euo pipefail
cd "$(dirname "$0")"

usage() {
    echo "usage: $0 start|test" >&2
    echo "  start  install what is missing, build, start Tandrel on the sample modules" >&2
    echo "  test   the same set-up, then every test, the sanitizer build and the fuzzer" >&2
    exit 2
}

# What the build needs; the sanitizer and fuzz builds of `test` add clang and its runtimes.
packages=(cmake ninja-build g++ qt6-base-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev
          fonts-dejavu-core nlohmann-json3-dev)
test_packages=(clang libclang-rt-14-dev libfuse3-dev fuse3 hyperfine)
# The Windows build and its tests under Wine.
windows_packages=(g++-mingw-w64-x86-64-posix wine wine64 googletest)

install_missing() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
}

configure() {
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
}

case "${1:-}" in
start)
    install_missing "${packages[@]}"
    configure
    cmake --build build -j "$(nproc)" --target tandrel samples
    cd build/samples && exec ../src/tandrel
    ;;
test)
    install_missing "${packages[@]}" "${test_packages[@]}" "${windows_packages[@]}"
    configure -DTANDREL_WERROR=ON
    cmake --build build -j "$(nproc)"
    (cd build && ctest --output-on-failure -j "$(nproc)")
    bash .ci/sanitize
    bash .ci/fuzz
    bash .ci/windows
    ;;
*)
    usage
    ;;
esac
