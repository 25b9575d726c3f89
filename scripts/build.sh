#!/usr/bin/env bash
# Configures and builds into build/ (or $BUILD_DIR).
#   BUILD_TYPE=Debug|Release|RelWithDebInfo (default RelWithDebInfo)
#   SANITIZE=address|thread   -> default folder build-asan / build-tsan
#   FUZZ=1                    -> clang build of the libFuzzer targets in build-fuzz
#   TARGET="<name> ..."       -> build only these targets
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo}
SANITIZE=${SANITIZE:-}
FUZZ=${FUZZ:-0}
extra=()
default_dir=build
case "$SANITIZE" in
  address) default_dir=build-asan ;;
  thread) default_dir=build-tsan ;;
  "") ;;
  *) echo "SANITIZE must be address or thread" >&2; exit 2 ;;
esac
if [ "$FUZZ" = "1" ]; then
  default_dir=build-fuzz
  extra+=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DRUVO_FUZZ=ON)
fi
BUILD_DIR=${BUILD_DIR:-$default_dir}

# ccache, when present, lets several build folders (helpers, sanitizer builds) share objects.
if command -v ccache >/dev/null 2>&1; then
  extra+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(cd .. && pwd)}
  # Debug builds would otherwise hash the build folder's path, and no two checkouts would share.
  export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
fi

generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" "${generator[@]}" -DCMAKE_BUILD_TYPE="$BUILD_TYPE" \
        -DRUVO_SANITIZE="$SANITIZE" "${extra[@]}"
else
  cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE="$BUILD_TYPE" -DRUVO_SANITIZE="$SANITIZE" "${extra[@]}" >/dev/null
fi
jobs=${JOBS:-$(nproc)}
if [ -n "${TARGET:-}" ]; then
  # shellcheck disable=SC2086
  cmake --build "$BUILD_DIR" --target $TARGET -j "$jobs"
else
  cmake --build "$BUILD_DIR" -j "$jobs"
fi
