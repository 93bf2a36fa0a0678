#!/usr/bin/env bash
# scripts/deps.sh against stand-ins for apt-get, dpkg, dpkg-query and id, on a machine where
# nothing is installed: the demo's set is what building folio needs and no test tool, asks for
# no recommended packages and never adds the arm64 architecture; the test set adds the test
# tools and the terminal emulators, and the arm64 architecture for musl-dev:arm64 alone; each
# stage is a line with its count;
# without root or sudo it says so and installs nothing; with everything there it does nothing.
# Usage: deps_sets_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
make_work deps

# A PATH of the stand-ins and the few real tools deps.sh uses beside them, and no sudo.
bin="$work/bin"
mkdir "$bin"
for tool in awk cat env grep mktemp rm; do
  ln -s "$(command -v "$tool")" "$bin/$tool" || fail "no $tool on this machine"
done
calls="$work/calls"
cat >"$bin/apt-get" <<EOF
#!/bin/bash
echo "apt-get \$*" >> "$calls"
packages=()
for a in "\$@"; do case "\$a" in -*|install|update|APT::*) ;; *) packages+=("\$a") ;; esac; done
case " \$* " in
  *" -s "*) for p in "\${packages[@]}"; do echo "Inst \$p (1.0 Debian:12/stable [amd64])"; done ;;
  *" --print-uris "*) for p in "\${packages[@]}"; do echo "'http://deb.example/\$p.deb' \$p.deb 2000000 SHA256:0"; done ;;
  *) if { true >&3; } 2>/dev/null; then
       echo "dlstatus:1:50.0000:Retrieving file 1 of 2" >&3
       echo "pmstatus:x:75.0000:Installing x" >&3
     fi ;;
esac
EOF
cat >"$bin/dpkg" <<EOF
#!/bin/bash
echo "dpkg \$*" >> "$calls"
case "\$1" in
  --print-architecture) echo amd64 ;;
  --print-foreign-architectures) ;;
esac
EOF
# Every package is missing, unless the test says all are there.
cat >"$bin/dpkg-query" <<EOF
#!/bin/bash
[ -e "$work/all-installed" ] && printf 'install ok installed'
exit 0
EOF
cat >"$bin/id" <<EOF
#!/bin/bash
cat "$work/uid"
EOF
chmod +x "$bin"/*

# Runs deps.sh with SET as user UID; its output in $out, the stand-ins' calls in $calls.
run_deps() {
  echo "$2" >"$work/uid"
  : >"$calls"
  out=$(PATH="$bin" "$BASH" "$source_dir/scripts/deps.sh" "$1" 2>&1 </dev/null)
  status=$?
}
# The packages of the install call (not the simulation or the size query) that names $1.
installed_by_call() {
  grep -E '^apt-get .*install -y' "$calls" | grep -e "$1" | tr ' ' '\n' | grep -v -E '^(-|apt-get$|install$|APT::)' | sort
}

# What no one who only wants to read the guide asks for.
test_tools='gtest|gmock|benchmark|vterm|cups|lintian|debootstrap|qemu|aarch64|arm64|tmux|pyte|python3|vte|xvfb|xauth|clang|groff|man-db|^acl$|e2fsprogs|fuse'

run_deps demo 0
[ "$status" -eq 0 ] || fail "deps.sh demo failed ($status): $out"
demo=$(installed_by_call build-essential)
for needed in build-essential cmake pkg-config musl-dev ncurses-base libcli11-dev libtomlplusplus-dev \
              libicu-dev libmd4c-dev libxxhash-dev zlib1g-dev; do
  grep -qx "$needed" <<<"$demo" || fail "the demo's set lacks $needed: $(echo $demo)"
done
if grep -E "$test_tools" <<<"$demo" >"$work/extra"; then fail "the demo's set holds test tools: $(echo $(cat "$work/extra"))"; fi
grep -q -- '--no-install-recommends' <<<"$(grep -E '^apt-get .*install -y' "$calls")" ||
  fail "the demo's install takes apt's recommended packages too: $(cat "$calls")"
if grep -q 'add-architecture' "$calls"; then fail "the demo adds an architecture: $(cat "$calls")"; fi
# A line per stage, with the count.
count=$(wc -l <<<"$demo")
for line in "deps.sh: updating the package lists" "deps.sh: installing $count packages ($count named" \
            "  downloading" "  unpacking and setting up"; do
  grep -qF -- "$line" <<<"$out" || fail "deps.sh demo does not say \"$line\": $out"
done

run_deps test 0
[ "$status" -eq 0 ] || fail "deps.sh test failed ($status): $out"
tested=$(installed_by_call build-essential)
for needed in $demo libgtest-dev libvterm-dev libncurses-dev ncurses-term cups-daemon lintian debootstrap g++-aarch64-linux-gnu qemu-user-static \
              tmux python3-pyte python3-gi gir1.2-vte-2.91 xvfb xauth; do
  grep -qx -- "$needed" <<<"$tested" || fail "the test set lacks $needed"
done
# The aarch64 reader needs musl of its machine: the arm64 architecture, and from it that alone.
grep -qx 'dpkg --add-architecture arm64' "$calls" || fail "the test set does not add the arm64 architecture: $(cat "$calls")"
arm64=$(installed_by_call 'musl-dev:arm64')
[ "$arm64" = "musl-dev:arm64" ] || fail "the arm64 install is not musl-dev:arm64 alone: $(echo $arm64)"
if grep -q ':arm64' <<<"$tested"; then fail "the test set's main install holds arm64 packages: $(echo $tested)"; fi

run_deps demo 1000
[ "$status" -ne 0 ] || fail "deps.sh as a user without sudo succeeded: $out"
grep -qF "run as root or install sudo" <<<"$out" || fail "deps.sh as a user without sudo says: $out"
if grep -q 'install' "$calls"; then fail "deps.sh without root installed: $(cat "$calls")"; fi

touch "$work/all-installed"
run_deps test 1000
[ "$status" -eq 0 ] && [ -z "$out" ] && ! grep -q apt-get "$calls" ||
  fail "with everything installed deps.sh still works ($status): $out $(cat "$calls")"

finish "deps sets: all checks passed"
