#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of Kivo-Dovi from a Release build and prints the package's path
# as its last line (everything else goes to stderr).
# Usage: scripts/package.sh [BUILD_DIR]              (default build-package; reused between runs)
#        scripts/package.sh --programs-only BUILD_DIR  the three programs alone, built as the
#                                                      package builds them (no package)
#
# CPack's DEB generator makes the package from the project's own install rules, with
# dpkg-shlibdeps for the library dependencies; Debian's build flags (dpkg-buildflags, all
# hardening on) and the changelog's date as SOURCE_DATE_EPOCH make it as a Debian build would.
# The build folder's own path is mapped to one name in the debugging information, so a build
# in another folder gives the same programs byte for byte (tests/package/check-package.sh
# compares two).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
programs_only=""
if [ "${1:-}" == "--programs-only" ]; then
    programs_only=1
    shift
fi
build=${1:-build-package}
scripts/install-deps.sh >&2

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l packaging/debian/changelog -STimestamp)
export SOURCE_DATE_EPOCH
mkdir -p "$build"
build_path=$(cd "$build" && pwd)
# dpkg-buildflags maps the source tree to "."; the later map wins for files in the build folder.
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS) -ffile-prefix-map=$build_path=build"
ldflags=$(dpkg-buildflags --get LDFLAGS)

echo "== package: Release build in $build ==" >&2
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DKIVO_PACKAGE=ON -DKIVO_SANITIZE=OFF -DKIVO_FUZZ=OFF -DKIVO_BENCH=OFF \
    "-DCMAKE_CXX_FLAGS=$cxxflags" "-DCMAKE_EXE_LINKER_FLAGS=$ldflags" >&2
if [ -n "$programs_only" ]; then
    cmake --build "$build" -j "$(nproc)" --target kivo kivo-dovi kivo-sim >&2
    exit 0
fi
# Only what the package holds: the programs, the manual pages and the icons (no tests).
cmake --build "$build" -j "$(nproc)" --target kivo kivo-dovi kivo-sim kivo_install_files >&2

echo "== package: cpack ==" >&2
rm -f "$build"/kivo-dovi_*.deb
cpack --config "$build/CPackConfig.cmake" -B "$build" >&2
shopt -s nullglob
debs=("$build"/kivo-dovi_*.deb)
if [ ${#debs[@]} -ne 1 ]; then
    echo "package.sh: expected one kivo-dovi_*.deb in $build, found ${#debs[@]}" >&2
    exit 1
fi
realpath "${debs[0]}"
