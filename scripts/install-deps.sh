#!/usr/bin/env bash
# The one list of Debian packages Velquo needs to build, run and test.
# Idempotent: installs only what is missing, running `apt-get update` once when it must.
set -euo pipefail

packages=(
  # toolchain (gcc brings the sanitizer runtimes that scripts/sanitizer-tests.sh uses)
  build-essential cmake pkg-config ninja-build
  # Qt 6 widgets and the xcb platform plugin; SVG for our artwork
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6svg6-dev libgl-dev
  # phrase store
  libsqlite3-dev sqlite3
  # regular expressions
  libpcre2-dev
  # JSON, HTTP and download
  nlohmann-json3-dev libcurl4-openssl-dev
  # spreadsheets: write .xlsx, read .xlsx (zip + xml); .xls is read by our own code
  libxlsxwriter-dev libzip-dev libpugixml-dev
  # the X11 desktop backend: hooks (XRecord, XInput2), synthesis (XTest), clipboard (XFixes)
  libx11-dev libxtst-dev libxfixes-dev libxi-dev libxext-dev
  # a round trip on Qt's own xcb connection after it answered a clipboard request
  libxcb1-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # fuzz targets: clang, and the compiler runtime that holds libFuzzer (-fsanitize=fuzzer)
  clang libclang-rt-14-dev
  # Chinese UI text and emoji artwork
  fonts-noto-cjk fonts-noto-color-emoji
  # file-type icons for attachments (a bare window manager has no complete icon theme)
  adwaita-icon-theme
  # end-to-end bench: virtual display, window manager, agent's hands, window inspection,
  # screenshots, clipboard reading
  xvfb xauth openbox xdotool x11-utils imagemagick xclip
  # a notification area on the bench, where the tray icon docks (Qt's XEmbed tray)
  trayer
  # installed form: PNG icon sizes drawn from the SVG at build time; the validators of the
  # launcher entry and of the AppStream metadata; the Debian package's library dependencies
  # (dpkg-shlibdeps, which CPack finds binaries for with `file`)
  librsvg2-bin desktop-file-utils appstream dpkg-dev file
  # workbook fixtures and the local test servers (Debian's python, not the first on PATH)
  python3-openpyxl openssl
  # the real programs an agent pastes into, each started by the rich-paste tests:
  # a browser (a page on a local server reports what its paste event received)
  chromium
  # a GTK chat client, the XMPP server it talks to (its http_file_share module takes the
  # uploads) and a scripted customer that records what arrives
  gajim prosody python3-slixmpp
  # a mail compose window, and a plain GTK text editor
  thunderbird mousepad
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
