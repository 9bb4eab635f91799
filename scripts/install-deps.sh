#!/usr/bin/env bash
# The one list of Debian packages Velquo needs, in two parts: what `./run.sh` needs to build
# and start the program, and what `./test.sh` needs on top of that. Every name is a real
# package (not a virtual one, which dpkg never reports as installed).
# Usage: install-deps.sh [--run | --test] [--list]
#   --run   only the first part; --test (the default) both parts;
#   --list  print the chosen names, one a line, instead of installing.
# Idempotent: installs only what is missing, running `apt-get update` once when it must.
set -euo pipefail

run_packages=(
  # toolchain to build the program
  build-essential cmake pkg-config ninja-build
  # Qt 6 widgets and the xcb platform plugin; SVG for our artwork; Qt's own texts in Chinese
  # (file dialogs' buttons)
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-svg-dev libgl-dev qt6-translations-l10n
  # phrase store
  libsqlite3-dev
  # regular expressions
  libpcre2-dev
  # keyboard search: Unicode's Unihan data (readings kMandarin/kXHC1983/kTGHZ2013 for pinyin,
  # kSimplifiedVariant for traditional -> simplified), turned into compact tables at build time;
  # one data package serves both, and nothing extra is loaded at run time
  unicode-data
  # JSON, HTTP and download
  nlohmann-json3-dev libcurl4-openssl-dev
  # spreadsheets: write .xlsx, read .xlsx (zip + expat, a streaming XML parser that checks
  # well-formedness, encodings and character references); .xls is read by our own code
  libxlsxwriter-dev libzip-dev libexpat1-dev
  # the X11 desktop backend: hooks (XRecord, XInput2), synthesis (XTest), clipboard (XFixes)
  libx11-dev libxtst-dev libxfixes-dev libxi-dev libxext-dev
  # a round trip on Qt's own xcb connection after it answered a clipboard request
  libxcb1-dev
  # the team library's PostgreSQL client: headers and pkg-config file to build against libpq
  # (the program itself then needs only the libpq5 library this pulls in)
  libpq-dev
  # SHA-256 of team attachments (libcrypto; libcurl's TLS already brings its library)
  libssl-dev
  # Chinese UI text and emoji artwork
  fonts-noto-cjk fonts-noto-color-emoji
  # file-type icons for attachments (a bare window manager has no complete icon theme)
  adwaita-icon-theme
  # PNG icon sizes drawn from the SVG at build time
  librsvg2-bin
  # a desktop for ./run.sh where there is none: virtual display, window manager, xprop
  xvfb openbox x11-utils
)

test_packages=(
  # the sanitizer runtimes that scripts/sanitizer-tests.sh uses come with build-essential;
  # the sqlite3 shell reads and damages fixture databases
  sqlite3
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # fuzz targets: clang, and the compiler runtime that holds libFuzzer (-fsanitize=fuzzer)
  clang libclang-rt-14-dev
  # end-to-end bench: authority files, agent's hands, screenshots, clipboard reading
  xauth xdotool imagemagick xclip
  # a notification area on the bench, where the tray icon docks (Qt's XEmbed tray)
  trayer
  # installed form: the validators of the launcher entry and of the AppStream metadata; the
  # Debian package's library dependencies (dpkg-shlibdeps, which CPack finds binaries for
  # with `file`)
  desktop-file-utils appstream dpkg-dev file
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
  # the yardstick of the start-up bench: a well-known Qt clipboard manager
  copyq
  # the team library's server: the tests start throwaway clusters with its initdb and pg_ctl
  # (no system service is used)
  postgresql
  # the Windows build: the mingw-w64 cross compiler with POSIX threads (std::thread, std::mutex),
  # and Wine to run its tests (the wine launcher with the 64-bit loader)
  g++-mingw-w64-x86-64-posix wine wine64
)

part=test
list=""
for arg in "$@"; do
  case $arg in
    --run) part=run ;;
    --test) part=test ;;
    --list) list=1 ;;
    *) echo "usage: $0 [--run | --test] [--list]" >&2; exit 2 ;;
  esac
done
packages=("${run_packages[@]}")
[ "$part" = test ] && packages+=("${test_packages[@]}")
if [ -n "$list" ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

still_missing() {  # one dpkg-query for the whole list: a start pays for one process, not 40
  local -A have=()
  local name status
  while read -r name status; do
    # Configured, possibly with triggers still to run.
    case $status in installed | triggers-pending | triggers-awaited) have[$name]=1 ;; esac
  done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null)
  missing=()
  for p in "${packages[@]}"; do [ -n "${have[$p]:-}" ] || missing+=("$p"); done
}

# The Windows build compiles SQLite and GoogleTest from Debian's source packages
# (scripts/build-win32.sh runs `apt-get source`), so the test part needs source entries for the
# suites the binary packages come from.
src_list=/etc/apt/sources.list.d/velquo-src.sources
needs_src=""
[ "$part" = test ] && [ ! -e $src_list ] && needs_src=1

still_missing
[ ${#missing[@]} -eq 0 ] && [ -z "$needs_src" ] && exit 0

echo "install-deps: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "install-deps: missing packages; as root run: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
if [ -n "$needs_src" ]; then
  $sudo tee $src_list >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
fi
$sudo apt-get update -qq
[ ${#missing[@]} -eq 0 ] || $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
# A name apt resolved to another package (a virtual one) would be installed again at every
# start: say so instead.
still_missing
if [ ${#missing[@]} -ne 0 ]; then
  echo "install-deps: not installed under these names (virtual packages?): ${missing[*]}" >&2
  exit 1
fi
