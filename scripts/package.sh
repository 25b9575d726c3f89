#!/usr/bin/env bash
# Builds the Debian packages into dist/: ruvo_<version>_amd64.deb (the client with Migrate
# and Update, menu entry, icons, manual page) and ruvo-sim_<version>_amd64.deb (the platform
# simulator), then checks both with lintian (errors fail the script).
#   SKIP_BUILD=1   package what build/ holds without building first
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${SKIP_BUILD:-0}" != "1" ]; then
  scripts/build.sh
else
  cmake --build build --target ruvo_package_files >/dev/null
fi
out=${DIST_DIR:-dist}
mkdir -p "$out"
cpack --config build/CPackConfig.cmake -B "$out"
rm -rf "$out/_CPack_Packages"
version=$(sed -n 's/^project(ruvo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
packages=("$out/ruvo_${version}_amd64.deb" "$out/ruvo-sim_${version}_amd64.deb")
ls -l "${packages[@]}"
if command -v lintian >/dev/null 2>&1; then
  # Errors fail; warnings and notes are shown. Root may run lintian (a build machine).
  lintian --allow-root --fail-on error --display-info "${packages[@]}"
else
  echo "package.sh: lintian is missing (scripts/install-deps.sh installs it); packages not checked" >&2
fi
