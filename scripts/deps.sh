#!/usr/bin/env bash
# Installs the Debian packages of one set, when any of them is missing:
#   scripts/deps.sh demo          what building folio and its reader needs (scripts/demo.sh)
#   scripts/deps.sh test          the demo's set and everything the tests need: the test tools
#                                 and terminal emulators, the print service, the package's tools,
#                                 debootstrap, and the aarch64 reader's cross build (with musl
#                                 for arm64, which adds the arm64 architecture) and emulator
#   scripts/deps.sh --list SET    the set's packages, one a line; installs nothing
# Each stage of apt's work is a line with its count of packages; on a terminal apt's progress
# shows beside it. apt's own lines go to a log, shown only when a stage fails.
set -euo pipefail

# Building folio and the reader: the compiler and cmake; musl, which the reader is linked
# against; the terminal descriptions the reader reads (it reads them itself, with no terminal
# library); the libraries of the folio command.
demo_packages=(build-essential cmake pkg-config musl-dev ncurses-base
               libcli11-dev libtomlplusplus-dev libicu-dev libmd4c-dev libxxhash-dev zlib1g-dev)

# The tests, the benchmarks and the Debian package, on top of the demo's set.
# The terminal library (libncurses-dev) and every description (ncurses-term) are there for the
# test that compares the reader's own terminfo reading with the library's, and for the
# benchmark's bare ncurses program.
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev libncurses-dev ncurses-term
               cups-daemon cups-client acl debootstrap
               groff-base man-db dpkg-dev file lintian
               g++-aarch64-linux-gnu qemu-user-static)
# The terminal emulators that the end-to-end tests compare the screen with, beside libvterm.
test_emulator_packages=(tmux python3-pyte python3-gi python3-gi-cairo gir1.2-vte-2.91 xvfb xauth)
# The file systems that the saving tests make and mount.
test_filesystem_packages=(e2fsprogs fuse3 libfuse3-dev)
# musl for the aarch64 reader: a package of the arm64 architecture (multiarch), added to apt
# for it on an amd64 machine.
test_arm64_packages=(musl-dev:arm64)

usage() {
  echo "usage: scripts/deps.sh demo|test  (or --list demo|test)" >&2
  exit 2
}

list_only=""
if [ "${1:-}" = --list ]; then
  list_only=yes
  shift
fi
[ $# -eq 1 ] || usage
set_name=$1
case "$set_name" in
  demo) wanted=("${demo_packages[@]}") ;;
  test)
    wanted=("${demo_packages[@]}" "${test_packages[@]}" "${test_emulator_packages[@]}")
    wanted+=(${test_filesystem_packages[@]+"${test_filesystem_packages[@]}"})
    ;;
  *) usage ;;
esac
if [ -n "$list_only" ]; then
  printf '%s\n' "${wanted[@]}"
  exit 0
fi

installed() { dpkg-query -W -f='${Status}' "$1" 2> /dev/null | grep -q "install ok installed"; }
missing_of() {
  local p
  for p in "$@"; do installed "$p" || echo "$p"; done
}

log="$(mktemp)"
trap 'rm -f "$log"' EXIT

# Root, or sudo; asked for only once something has to be installed.
as_root=()
need_root() {
  [ "$(id -u)" -eq 0 ] && return 0
  if ! command -v sudo > /dev/null; then
    echo "deps.sh: installing $1 needs root: run as root or install sudo" >&2
    exit 1
  fi
  as_root=(sudo)
}

# Runs apt-get with its progress on descriptor 3: a line when apt goes from downloading to
# unpacking, and on a terminal apt's progress as one line below it that changes in place. Its other lines go to
# the log, which is shown when it fails.
on_terminal=""
[ -t 1 ] && on_terminal=yes
apt_with_progress() {
  local status=0
  { "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o APT::Status-Fd=3 "$@" 3>&1 > "$log" 2>&1 |
      show_progress; } || status=$?
  [ -n "$on_terminal" ] && printf '\r\033[K'
  if [ "$status" -ne 0 ]; then
    cat "$log" >&2
    return 1
  fi
}
show_progress() {
  local kind="" last="" rest percent what
  while IFS= read -r line; do
    kind=${line%%:*}
    case "$kind" in
      dlstatus | pmstatus) ;;
      *) continue ;;
    esac
    # kind:item:percent:what
    rest=${line#*:}
    rest=${rest#*:}
    percent=${rest%%:*}
    percent=${percent%%.*}
    what=${rest#*:}
    if [ "$kind" != "$last" ]; then
      [ -n "$on_terminal" ] && printf '\r\033[K'
      case "$kind" in
        dlstatus) echo "  downloading" ;;
        pmstatus) echo "  unpacking and setting up" ;;
      esac
    fi
    [ -n "$on_terminal" ] && printf '\r\033[K  %3s%% %.70s' "$percent" "$what"
    last=$kind
  done
}

update_lists() {
  echo "deps.sh: updating the package lists$1"
  apt_with_progress update
}

# Installs the packages named (after the options in install_options), saying how many apt
# brings with them and how much it fetches.
install_options=()
install_packages() {
  local plan count fetch
  plan="$("${as_root[@]}" apt-get install -s ${install_options[@]+"${install_options[@]}"} "$@" 2> "$log")" ||
    { cat "$log" >&2; return 1; }
  count=$(grep -c '^Inst ' <<< "$plan" || true)
  fetch=$("${as_root[@]}" apt-get install -qq --print-uris ${install_options[@]+"${install_options[@]}"} "$@" \
            2> /dev/null | awk '{ bytes += $3 } END { printf "%.0f", bytes / 1000000 }') || fetch="?"
  echo "deps.sh: installing $count packages ($# named, the rest what they need; $fetch MB to fetch)"
  apt_with_progress install -y -q ${install_options[@]+"${install_options[@]}"} "$@"
}

# The demo's set comes without the packages that apt recommends (gnupg, image libraries, ...),
# which building folio does not use: half as many packages.
[ "$set_name" = demo ] && install_options=(--no-install-recommends)
mapfile -t missing < <(missing_of "${wanted[@]}")
if [ ${#missing[@]} -gt 0 ]; then
  need_root "${missing[*]}"
  echo "deps.sh: the $set_name set lacks ${#missing[@]} of its ${#wanted[@]} packages: ${missing[*]}"
  update_lists ""
  install_packages "${missing[@]}"
fi

# The arm64 packages need arm64 package lists. The build goes on without them (and makes no
# aarch64 reader), so a failure here is reported, not fatal; and an architecture added here
# whose lists cannot be had is removed again, so that apt works as it did before.
[ "$set_name" = test ] || exit 0
[ "$(dpkg --print-architecture)" = amd64 ] || exit 0
mapfile -t missing < <(missing_of "${test_arm64_packages[@]}")
[ ${#missing[@]} -eq 0 ] && exit 0
without_arm64() {
  echo "deps.sh: $1; the build makes no aarch64 reader." >&2
  echo "deps.sh: a source without arm64 lists can be kept to amd64 with 'Architectures: amd64' (deb822)" \
       "or '[arch=amd64]' (sources.list), then run scripts/deps.sh again." >&2
  exit 0
}
need_root "${missing[*]}"
added=""
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  echo "deps.sh: adding the arm64 architecture for ${missing[*]}"
  "${as_root[@]}" dpkg --add-architecture arm64
  added=yes
fi
if ! update_lists " (with arm64)"; then
  if [ -n "$added" ]; then
    "${as_root[@]}" dpkg --remove-architecture arm64
    apt_with_progress update || true
  fi
  without_arm64 "the package lists for arm64 cannot be had"
fi
install_options=(--no-install-recommends)
install_packages "${missing[@]}" || without_arm64 "${missing[*]} cannot be installed"
