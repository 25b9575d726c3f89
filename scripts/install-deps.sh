#!/usr/bin/env bash
# Installs every Debian 12 package the project needs to build, test and run.
# Only packages that are missing are installed; safe to run twice.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake pkg-config git ninja-build ccache python3
  clang libfuzzer-14-dev libclang-rt-14-dev libbenchmark-dev
  # Qt 5.15
  qtbase5-dev qtbase5-dev-tools qtdeclarative5-dev qtquickcontrols2-5-dev
  qtmultimedia5-dev libqt5charts5-dev qttools5-dev qttools5-dev-tools
  libqt5sql5-sqlite libqt5svg5-dev
  qml-module-qtquick2 qml-module-qtquick-window2 qml-module-qtquick-controls
  qml-module-qtquick-controls2 qml-module-qtquick-templates2 qml-module-qtquick-dialogs
  qml-module-qtquick-layouts qml-module-qtquick-privatewidgets qml-module-qtqml-models2
  qml-module-qtmultimedia qml-module-qtcharts qml-module-qttest qml-module-qtgraphicaleffects
  qml-module-qt-labs-folderlistmodel qml-module-qt-labs-settings
  # network, media, audio, storage
  libevent-dev libjson-c-dev
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev ffmpeg
  libspeexdsp-dev libsdl2-dev libvlc-dev vlc-plugin-base libsodium-dev libssl-dev
  pulseaudio pulseaudio-utils libqt5multimedia5-plugins
  libquazip5-dev libsqlite3-dev sqlite3 zlib1g-dev
  # headless runs, screenshots and CJK text
  xvfb xauth x11-apps xdotool imagemagick libgl1-mesa-dri mesa-utils fonts-wqy-microhei
  # the Debian package (scripts/package.sh), its checks and the screenshot gallery
  dpkg-dev fakeroot lintian optipng
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#PACKAGES[@]} packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
