#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Windows Qt ready for the windows preset: Qt 6.4.2's base module for 64-bit Windows,
# cross-built with MinGW-w64 (posix threads) from Debian 12's own qt6-base source, the same
# version as the Linux Qt, which serves as host Qt (moc, rcc, uic).
#
#   bash scripts/windows-qt.sh [ARCHIVE]
#
# ARCHIVE (by default ../shared/toolchains/qt-6.4.2-mingw64-posix.tar.xz beside the project)
# is checked against ARCHIVE.sha256 and unpacked into the cache folder; without an archive
# the same Qt is built from Debian's source (as root: it installs the compilers and fetches
# the source). Either way the last line printed is the Qt folder, which the windows preset
# finds by itself (or through SLEEVIUM_WINDOWS_QT). A folder already made from the same
# archive is kept as it is.
set -euo pipefail

usage="usage: bash scripts/windows-qt.sh [ARCHIVE]"
case ${1:-} in
  -h | --help) echo "$usage"; exit 0 ;;
esac
[[ $# -le 1 ]] || { echo "windows-qt: $usage" >&2; exit 2; }

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
name=qt-6.4.2-mingw64-posix
archive=${1:-$root/../shared/toolchains/$name.tar.xz}
# The same folder as cmake/toolchains/windows.cmake looks in.
cache=${XDG_CACHE_HOME:-${HOME:?}/.cache}/sleevium/$name
qt=$cache/qt6-mingw

say() { echo "windows-qt: $*" >&2; }

unpack() {
  local sums=$archive.sha256
  [[ -f $sums ]] || { say "no checksum beside the archive ($sums)"; exit 1; }
  local want got
  want=$(awk 'NR == 1 { print $1 }' "$sums")
  [[ $want =~ ^[0-9a-f]{64}$ ]] || { say "no SHA-256 in $sums"; exit 1; }
  if [[ -f $cache/.sha256 && $(cat "$cache/.sha256") == "$want" && -d $qt ]]; then
    return
  fi
  got=$(sha256sum "$archive" | awk '{ print $1 }')
  if [[ $got != "$want" ]]; then
    say "$archive does not match its SHA-256 (expected $want, got $got)"
    exit 1
  fi
  say "unpacking $archive into $cache"
  rm -rf "$cache"
  mkdir -p "$cache"
  local part
  part=$(mktemp -d "$cache/.unpacking-XXXXXX")
  tar -xJf "$archive" -C "$part"
  [[ -f $part/qt6-mingw/lib/cmake/Qt6/qt.toolchain.cmake ]] || { say "the archive holds no qt6-mingw/"; exit 1; }
  mv "$part/qt6-mingw" "$qt"
  rmdir "$part"
  echo "$want" >"$cache/.sha256"
}

# Debian 12's qt6-base 6.4.2 built for Windows: the recipe of the archive, installed straight
# into the cache folder.
build_from_source() {
  if [[ -f $cache/.built && -d $qt ]]; then
    return
  fi
  [[ $(id -u) -eq 0 ]] || { say "no archive at $archive; building Qt from source needs root (apt-get)"; exit 1; }
  say "no archive at $archive: building Qt for Windows from Debian's source (several minutes)"
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  apt-get install -y -q g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix qt6-base-dev \
    qt6-base-dev-tools cmake ninja-build xz-utils >/dev/null
  # A deb-src list of our own, so the system's lists stay as they are.
  mkdir -p "$work/apt/lists/partial"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources) bookworm main" >"$work/apt/src.list"
  local apt=(-o Dir::Etc::SourceList="$work/apt/src.list" -o Dir::Etc::SourceParts=/dev/null
    -o Dir::State::Lists="$work/apt/lists")
  apt-get "${apt[@]}" update -q >/dev/null
  (cd "$work" && apt-get "${apt[@]}" source --download-only qt6-base=6.4.2+dfsg-10 >/dev/null &&
    tar -xJf qt6-base_6.4.2+dfsg.orig.tar.xz)
  rm -rf "$cache"
  mkdir -p "$cache"
  # tabletevent off: Debian's source lacks the bundled wintab.h. The windows platform plugin
  # does not build without OpenGL (loaded at run time), nor Network without SSL (Schannel).
  local map="-ffile-prefix-map=$work=/qt6-mingw-build"
  cmake -G Ninja -S "$work/qtbase-everywhere-src-6.4.2" -B "$work/build" \
    -DCMAKE_C_FLAGS="$map" -DCMAKE_CXX_FLAGS="$map" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64-posix.cmake" -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DCMAKE_INSTALL_PREFIX="$qt" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=ON -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
    -DFEATURE_opengl=ON -DFEATURE_tabletevent=OFF -DFEATURE_testlib=ON -DFEATURE_system_zlib=OFF \
    -DINPUT_libpng=qt -DINPUT_libjpeg=qt -DINPUT_harfbuzz=qt -DINPUT_pcre=qt -DINPUT_freetype=qt \
    -DINPUT_doubleconversion=qt >/dev/null
  cmake --build "$work/build" >/dev/null
  cmake --install "$work/build" >/dev/null
  rm -rf "$qt/doc"
  touch "$cache/.built"
}

if [[ -f $archive ]]; then
  unpack
else
  build_from_source
fi
echo "$qt"
