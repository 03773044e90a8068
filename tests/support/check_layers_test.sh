#!/usr/bin/env bash
# The layer check fails on each planted violation and names it: an include that
# climbs a layer, an include of a folder of the same layer that the table does
# not give, a table that lets a folder use a higher layer, a folder the table
# does not list, and a benchmark that includes a test header.
set -euo pipefail
top="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# fresh: a copy of the source tree and the scripts to plant one fault in.
fresh() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/src"
  cp -r "$top/src/." "$work/tree/src/"
  cp -r "$top/scripts" "$work/tree/scripts"
}

# expect WHAT TEXT: the check fails on the planted tree and says TEXT.
expect() {
  local out
  if out="$("$work/tree/scripts/check-layers" "$work/tree" 2>&1)"; then
    echo "the check passed a tree with $1"
    exit 1
  fi
  if ! grep -qF "$2" <<<"$out"; then
    echo "the check failed on a tree with $1 without saying: $2"
    echo "$out"
    exit 1
  fi
}

fresh
"$work/tree/scripts/check-layers" "$work/tree" >/dev/null

fresh
printf '#include "shell/screen_helpers.h"\n' >>"$work/tree/src/analysis/member_loading.cpp"
expect "an engine file that includes a shell header" \
  'src/analysis/member_loading.cpp includes "shell/screen_helpers.h"'

fresh
printf '#include "model/frame_model.h"\n' >>"$work/tree/src/format/masks.cpp"
expect "a formatting file that includes the frame model" \
  'src/format/masks.cpp includes "model/frame_model.h"'

fresh
printf '#include "drawing/scene.h"\n' >>"$work/tree/src/report/report_body.h"
expect "a report header that includes a drawing header of its own layer" \
  'src/report/report_body.h includes "drawing/scene.h"'

fresh
sed -i 's/^base \( *\)model \( *\)core /base \1model \2shell/' "$work/tree/src/layers.txt"
expect "a table in which the model uses the shell" "model uses shell"

fresh
mkdir -p "$work/tree/src/extra"
touch "$work/tree/src/extra/extra.cpp"
expect "a folder the table does not list" "src/extra/ is not in src/layers.txt"

fresh
mkdir -p "$work/tree/bench" "$work/tree/tests/support"
touch "$work/tree/tests/support/test_files.h"
printf '#include "support/test_files.h"\n' >"$work/tree/bench/x.cpp"
expect "a benchmark that includes a test header" \
  'bench/x.cpp includes the test header "support/test_files.h"'
echo "every planted violation was found"
