#!/usr/bin/env bash
# Installs the Debian packages that building and testing folio need, when any is missing: the
# build machine's (debootstrap for the tests that run a reader in another release's root),
# then the arm64 terminal library for the cross build of the aarch64 reader.
set -euo pipefail
# The cross compiler and the emulator that runs the aarch64 reader in the tests are packages of
# the build machine; only the terminal library comes in arm64 form (multiarch).
packages=(build-essential cmake pkg-config libncurses-dev libgtest-dev libgmock-dev
          libbenchmark-dev libvterm-dev libcli11-dev libtomlplusplus-dev
          cups-daemon cups-client groff-base man-db dpkg-dev file ncurses-base acl debootstrap
          libicu-dev libmd4c-dev libxxhash-dev lintian
          g++-aarch64-linux-gnu qemu-user-static
          ncurses-term)
arm64_packages=(libncurses-dev:arm64)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# apt's own lines (a thousand on a fresh machine) go to a log, shown only when it fails.
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
quietly() {
  if ! "$@" > "$log" 2>&1; then
    cat "$log" >&2
    return 1
  fi
}

missing=()
for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  quietly $sudo apt-get update -qq
  quietly $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

# The arm64 library needs arm64 package lists. The build goes on without it (and makes the
# x86-64 reader only), so a failure here is reported, not fatal; and an architecture added
# here whose lists cannot be had is removed again, so that apt works as it did before.
[ "$(dpkg --print-architecture)" = amd64 ] || exit 0
missing=()
for p in "${arm64_packages[@]}"; do installed "$p" || missing+=("$p"); done
[ ${#missing[@]} -eq 0 ] && exit 0
without_arm64() {
  echo "deps.sh: $1; the build makes the x86-64 reader only." >&2
  echo "deps.sh: a source without arm64 lists can be kept to amd64 with 'Architectures: amd64' (deb822)" \
       "or '[arch=amd64]' (sources.list), then run scripts/deps.sh again." >&2
  exit 0
}
added=""
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  echo "adding the arm64 architecture for ${missing[*]}"
  $sudo dpkg --add-architecture arm64
  added=yes
fi
if ! $sudo apt-get update -qq; then
  if [ -n "$added" ]; then
    $sudo dpkg --remove-architecture arm64
    $sudo apt-get update -qq || true
  fi
  without_arm64 "the package lists for arm64 cannot be had (apt-get update failed with arm64 added)"
fi
echo "installing: ${missing[*]}"
quietly $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" ||
  without_arm64 "${missing[*]} cannot be installed"
