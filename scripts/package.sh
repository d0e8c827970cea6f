#!/usr/bin/env bash
# Builds the Debian package dist/shinestroke_<version>_amd64.deb with CPack from a Release build
# without tests in build-package/, then runs lintian on it (errors fail the script).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh package
if [ ! -f build-package/build.ninja ]; then
  # Debian's compiler and linker flags with every hardening feature, as a Debian build has them.
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DSHINESTROKE_TESTS=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr \
    -DSHINESTROKE_BENCH=OFF >/dev/null
fi
cmake --build build-package
mkdir -p dist
(cd build-package && cpack -G DEB -B "$PWD/cpack" >/dev/null)
version=$(grep -m1 -o 'CPACK_PACKAGE_VERSION "[^"]*"' build-package/CPackConfig.cmake | cut -d'"' -f2)
deb=dist/shinestroke_${version}_amd64.deb
mv "build-package/cpack/shinestroke_${version}_amd64.deb" "$deb"
echo "built $deb"
dpkg-deb --field "$deb" Package Version Depends
# lintian exits non-zero on errors; warnings and notes are printed for reading.
lintian --fail-on error --info "$deb"
