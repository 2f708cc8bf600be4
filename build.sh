#!/usr/bin/env bash
# Sets up what Tandrel needs on Debian, builds it, then starts it or runs every test.
#   ./build.sh start   install what is missing, build, start Tandrel on the sample modules
#   ./build.sh test    install what is missing, build, run every test, the sanitizer builds, the fuzzer,
#                      the package build and the Windows build's tests under Wine
#   ./build.sh deb     install what is missing, build the Debian packages into build-deb/, lint them
#   ./build.sh install install the packages of build-deb/ (built first when missing)
#   ./build.sh windows install what is missing, build tandrel-cli.exe and its zip in build-windows/
set -euo pipefail
cd "$(dirname "$0")"

usage() {
    echo "usage: $0 start|test|deb|install|windows" >&2
    echo "  start  install what is missing, build, start Tandrel on the sample modules" >&2
    echo "  test   the same set-up, then every test, the sanitizer builds, the fuzzer and deb" >&2
    echo "  deb    the Debian packages tandrel and tandrel-cli in build-deb/, checked by lintian" >&2
    echo "  install  the packages of build-deb/ installed with apt (built first when missing)" >&2
    echo "  windows  tandrel-cli.exe and its zip in build-windows/, cross-built with mingw-w64" >&2
    exit 2
}

# What the build needs, every tool it looks for included (pkg-config finds the benchmarks'
# optional libraries); the sanitizer and fuzz builds of `test` add clang and its runtimes.
packages=(cmake ninja-build pkg-config g++ qt6-base-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev
          fonts-dejavu-core nlohmann-json3-dev libssl-dev)
test_packages=(clang clang-format libclang-rt-14-dev libfuse3-dev fuse3 hyperfine desktop-file-utils appstream man-db
               xvfb liburing-dev ansible-core git)
# The package build: debian/control's Build-Depends and the tools that build and check a package
# (git lists the files it copies).
deb_packages=(debhelper dpkg-dev fakeroot lintian cmake ninja-build qt6-base-dev libgl-dev nlohmann-json3-dev libssl-dev
              git)
# The Windows program and its zip; its tests run under Wine.
windows_packages=(cmake ninja-build g++-mingw-w64-x86-64-posix nlohmann-json3-dev)
wine_packages=(wine wine64 googletest)

# need_root WHAT: installing needs root, root itself or sudo for anyone else; sets root to the
# command's prefix, or says in one line what is missing.
root=()
need_root() {
    [ "$(id -u)" -eq 0 ] && return
    if ! command -v sudo >/dev/null; then
        echo "$0: $1 needs root: run as root, or install sudo" >&2
        exit 1
    fi
    root=(sudo)
}

install_missing() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return
    # Each command installs all it needs in one step, so that an unattended run never waits at
    # a second password prompt.
    need_root "installing ${missing[*]}"
    echo "Installing: ${missing[*]}"
    # Another apt (an unattended upgrade) may hold the locks for a while: wait for them. The
    # install waits for dpkg's lock itself; update gives up at once on the lists' lock, so it is
    # tried again while that lock is what stops it. env inside sudo, which passes no environment on.
    local apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
    local errors
    for _ in $(seq 120); do
        errors=$("${root[@]}" "${apt[@]}" update -qq 2>&1) && break
        grep -q "Could not get lock" <<<"$errors" || break
        sleep 5
    done
    [ -z "$errors" ] || echo "$errors" >&2
    grep -q "^E:" <<<"$errors" && exit 1
    "${root[@]}" "${apt[@]}" install -y -qq "${missing[@]}" >/dev/null
}

# configure FOLDER OPTIONS...: `start` builds in build/, `test` in build-test/ of its own, so that
# its warnings-as-errors stay out of the folder the README's other commands use.
configure() {
    local folder=$1
    shift
    cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
}

build_deb() {
    # Built in a copy of the tracked files, so that neither the tree nor its parent folder
    # (where dpkg-buildpackage puts its results) collects the package build's files.
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    mkdir "$work/tandrel"
    git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$work/tandrel"
    (cd "$work/tandrel" && dpkg-buildpackage -us -uc -b)
    rm -rf build-deb && mkdir build-deb
    mv "$work"/*.deb "$work"/*.buildinfo "$work"/*.changes build-deb/
    lintian --fail-on error build-deb/*.changes
    ls build-deb/*.deb
}

case "${1:-}" in
start)
    install_missing "${packages[@]}"
    configure build
    cmake --build build -j "$(nproc)" --target tandrel tandrel-cli samples
    cd build/samples && exec ../src/tandrel
    ;;
test)
    install_missing "${packages[@]}" "${test_packages[@]}" "${deb_packages[@]}" "${windows_packages[@]}" \
        "${wine_packages[@]}"
    bash .ci/format
    configure build-test -DTANDREL_WERROR=ON
    cmake --build build-test -j "$(nproc)"
    (cd build-test && ctest --output-on-failure -j "$(nproc)")
    # The core alone, as the README offers it, with the benchmarks as they build where their
    # optional libraries are missing.
    configure build-test-core -DTANDREL_WERROR=ON -DTANDREL_GUI=OFF -DTANDREL_BENCH_OPTIONAL_LIBS=OFF
    cmake --build build-test-core -j "$(nproc)"
    (cd build-test-core && ctest --output-on-failure -j "$(nproc)")
    bash .ci/sanitize
    bash .ci/tsan
    bash .ci/fuzz
    build_deb
    bash .ci/windows build-test
    ;;
deb)
    install_missing "${deb_packages[@]}"
    build_deb
    ;;
install)
    if ! ls build-deb/tandrel_*.deb build-deb/tandrel-cli_*.deb >/dev/null 2>&1; then
        install_missing "${deb_packages[@]}"
        build_deb
    fi
    need_root "installing the packages"
    "${root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y \
        ./build-deb/tandrel_*.deb ./build-deb/tandrel-cli_*.deb
    ;;
windows)
    install_missing "${windows_packages[@]}"
    cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
        -DCMAKE_BUILD_TYPE=Release -DTANDREL_TESTS=OFF
    cmake --build build-windows -j "$(nproc)" --target windows-zip
    ls build-windows/tandrel-cli-*-windows.zip
    ;;
*)
    usage
    ;;
esac
