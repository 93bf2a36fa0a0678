#!/usr/bin/env bash
# Holds the rooms of src/ to their chain: every #include "room/..." of a room's file must name
# the room itself or one the room stands on. A header that runs up the chain (the store
# including the viewer) or sideways where the chain has no arrow (the packer including the
# screen) fails the test, with the file and line.
#   include_chain_test.sh SRC_DIR
set -euo pipefail
src="${1:?usage: include_chain_test.sh SRC_DIR}"

# What each room may include besides itself, lowest first.
declare -A allowed=(
  [text]=""
  [sys]="text"
  [runtime]="text"
  [screen]="text runtime"
  [print]="text sys runtime screen"
  [terminal]="text sys runtime screen print"
  [store]="text sys runtime"
  [prompts]="text runtime screen"
  [verify]="text sys runtime screen store prompts"
  [viewer]="text sys runtime screen print store prompts"
  [catalogue]="text runtime screen store viewer"
  [app]="text sys runtime screen terminal store prompts verify viewer catalogue"
  [pack]="text sys store"
  [cli]="pack"
)

failures=0
for dir in "$src"/*/; do
  room="$(basename "$dir")"
  if [ -z "${allowed[$room]+set}" ]; then
    echo "src/$room: a room the chain does not know; add it to ${BASH_SOURCE[0]##*/}"
    failures=$((failures + 1))
    continue
  fi
  while IFS=: read -r file line text; do
    included="$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^/"]*\)\/.*/\1/p' <<< "$text")"
    [ -z "$included" ] || [ "$included" = "$room" ] && continue
    case " ${allowed[$room]} " in
      *" $included "*) ;;
      *) echo "${file#"$src"/}:$line: $room may not include $included/ (it stands on: ${allowed[$room]:-nothing})"
         failures=$((failures + 1)) ;;
    esac
  done < <(grep -rn --include='*.h' --include='*.cpp' --include='*.S.in' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$dir" || true)
done

if [ "$failures" -ne 0 ]; then
  echo "$failures include(s) against the chain"
  exit 1
fi
echo "every include of src/ follows the chain"
