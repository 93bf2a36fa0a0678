#!/usr/bin/env bash
# Runs folio's tests inside a minimal root of another Debian release, made with debootstrap
# from this machine's own Debian mirror.
#   scripts/debian_root.sh CODENAME [COMMAND ...]
# The root lives in build/debian-roots/CODENAME and is kept for the next run. Each run copies
# the source tree (the files git knows of) afresh into /folio in the root, mounts /proc, /dev
# and /dev/pts there, and runs COMMAND in /folio: by default it installs the test set of
# scripts/deps.sh, builds folio for Release (so that the end-to-end tests run the readers that
# ship, against musl) and runs the unit and end-to-end tests.
# FOLIO_DEBIAN_MIRROR names another mirror than the one in /etc/apt/sources*.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
codename="${1:?usage: scripts/debian_root.sh CODENAME [COMMAND ...]}"
shift
case "$codename" in
  *[!a-z0-9-]* | -*) echo "not a release codename: $codename" >&2; exit 2 ;;
esac

if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo > /dev/null; then
    echo "debian_root.sh: making and entering a Debian root needs root: run as root or install sudo" >&2
    exit 1
  fi
  exec sudo --preserve-env=FOLIO_DEBIAN_MIRROR,FOLIO_FUZZ_SECONDS,http_proxy,https_proxy,no_proxy \
    "$0" "$codename" "$@"
fi

# The mounts are made in a mount namespace of this run's own, so that they end with it
# however it ends, and a `rm -rf build` meanwhile cannot reach the machine's /dev.
if [ "${FOLIO_DEBIAN_ROOT_NS:-}" != "$codename" ]; then
  FOLIO_DEBIAN_ROOT_NS="$codename" exec unshare --mount --propagation private "$0" "$codename" "$@"
fi

roots="$repo/build/debian-roots"
root="$roots/$codename"
mkdir -p "$roots"
# One run at a time in a root.
exec 9> "$roots/$codename.lock"
flock 9

# The URI of the entry for this machine's own release in its apt sources (deb822 or one-line).
host_mirror() {
  local host
  host="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
  [ -n "$host" ] || return 0
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk -v want="$host" '
      function take() {
        if (!done && (" " types " ") ~ / deb / && enabled != "no" && (" " suites " ") ~ (" " want " ") && uri != "") {
          print uri; done = 1
        }
        types = suites = uri = enabled = ""
      }
      /^[ \t]*$/ { take(); next }
      /^#/ { next }
      tolower($1) == "types:" { $1 = ""; types = $0 }
      tolower($1) == "suites:" { $1 = ""; suites = $0 }
      tolower($1) == "uris:" { uri = $2 }
      tolower($1) == "enabled:" { enabled = tolower($2) }
      END { take() }
    ' "$f"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    # deb [options] URI suite components
    sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$f" | awk -v want="$host" '$1 == "deb" && $3 == want { print $2 }'
  done | sed -n 1p
}

mirror="${FOLIO_DEBIAN_MIRROR:-}"
[ -n "$mirror" ] || mirror="$(host_mirror | sed -n 1p)"
case "$mirror" in
  http://* | https://* | file:/*) ;;
  *)
    echo "no Debian mirror found for this machine's release in /etc/apt/sources.list(.d);" \
         "set FOLIO_DEBIAN_MIRROR" >&2
    exit 1
    ;;
esac

# Shows the end of a step's log when the step failed.
run_logged() {
  local log="$1"
  shift
  if ! "$@" > "$log" 2>&1; then
    echo "failed: $*; the end of $log:"
    tail -n 40 "$log"
    return 1
  fi
}

if [ ! -x "$root/bin/bash" ]; then
  if ! command -v debootstrap > /dev/null; then
    echo "installing: debootstrap"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap > /dev/null
  fi
  echo "making the $codename root from $mirror"
  rm -rf "$root.new"
  run_logged "$roots/$codename-debootstrap.log" debootstrap --variant=minbase "$codename" "$root.new" "$mirror"
  # Services that packages install are not started inside the root.
  printf '#!/bin/sh\nexit 101\n' > "$root.new/usr/sbin/policy-rc.d"
  chmod 755 "$root.new/usr/sbin/policy-rc.d"
  mv "$root.new" "$root"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
echo "== $(. "$root/etc/os-release" && echo "$PRETTY_NAME"), libraries as $codename ships them"

# The source tree, copied afresh; the build directory inside it stays for the next run.
mkdir -p "$root/folio"
find "$root/folio" -mindepth 1 -maxdepth 1 ! -name build -exec rm -rf {} +
if git -c safe.directory='*' -C "$repo" rev-parse --git-dir > /dev/null 2>&1; then
  git -c safe.directory='*' -C "$repo" ls-files -z --cached --others --exclude-standard |
    (cd "$repo" && while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done) |
    tar -C "$repo" --null -T - -cf - | tar -C "$root/folio" -xf -
else
  tar -C "$repo" --exclude=./build --exclude=./.git -cf - . | tar -C "$root/folio" -xf -
fi

# The root becomes this mount namespace's own root (pivot_root, not chroot), so that tests
# inside may make namespaces of their own, as they may on a machine of that release.
top="$root"
cleanup() {
  for m in dev/pts dev proc; do
    if mountpoint -q "$top/$m"; then umount -l "$top/$m" 2> /dev/null || true; fi
  done
  return 0
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
mount --bind "$root" "$root"
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mkdir -p "$root/.host"
cd "$root"
pivot_root . .host
top=""
umount -l /.host

if [ $# -eq 0 ]; then
  set -- bash -c '
    set -euo pipefail
    log=build/debian-root.log
    mkdir -p build
    echo "installing the test set of scripts/deps.sh (log: build/debian-roots/'"$codename"'/folio/$log)"
    if ! scripts/deps.sh test > "$log" 2>&1; then tail -n 40 "$log"; exit 1; fi
    echo "building folio without sanitizers"
    if ! cmake -S . -B build/root -DCMAKE_BUILD_TYPE=Release -DFOLIO_SANITIZE=OFF -DFOLIO_DEBIAN_ROOTS= \
      > "$log" 2>&1; then
      cat "$log"
      exit 1
    fi
    if ! cmake --build build/root -j"$(nproc)" > "$log" 2>&1; then
      grep -E -A5 "error|Error" "$log" | head -n 80
      exit 1
    fi
    # The portability tests, which make roots of their own, run on the machine itself.
    echo "running the unit and end-to-end tests"
    status=0
    ctest --test-dir build/root -L "^(unit|e2e)$" -LE portability -j"$(nproc)" --output-on-failure > build/ctest.log 2>&1 || status=$?
    grep -v -E "^ *Start |Test +#.*Passed" build/ctest.log || true
    exit "$status"
  '
fi

# A clean environment: only the proxy settings apt may need and the fuzzing's time pass in.
keep=()
for name in http_proxy https_proxy no_proxy FOLIO_FUZZ_SECONDS; do
  [ -n "${!name:-}" ] && keep+=("$name=${!name}")
done
env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
  TERM="${TERM:-dumb}" "${keep[@]}" /bin/bash -c 'cd /folio && exec "$@"' folio-root "$@"
