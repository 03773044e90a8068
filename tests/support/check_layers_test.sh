#!/usr/bin/env bash
# The layer check fails on a planted violation and names the file and the include:
# a copy of the source tree where an engine file includes a shell header.
set -euo pipefail
top="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src"
cp -r "$top/src/." "$work/src/"
cp -r "$top/scripts" "$work/scripts"
printf '#include "shell/screen_helpers.h"\n' >>"$work/src/analysis/member_loading.cpp"
if out="$("$work/scripts/check-layers" "$work" 2>&1)"; then
  echo "the check passed a tree with an engine file that includes a shell header"
  exit 1
fi
echo "$out"
grep -q 'src/analysis/member_loading.cpp includes "shell/screen_helpers.h"' <<<"$out"
# And a benchmark that includes a test header.
rm "$work/src/analysis/member_loading.cpp"
cp "$top/src/analysis/member_loading.cpp" "$work/src/analysis/"
mkdir -p "$work/bench" "$work/tests/support"
touch "$work/tests/support/test_files.h"
printf '#include "support/test_files.h"\n' >"$work/bench/x.cpp"
if out="$("$work/scripts/check-layers" "$work" 2>&1)"; then
  echo "the check passed a benchmark that includes a test header"
  exit 1
fi
grep -q 'bench/x.cpp includes the test header "support/test_files.h"' <<<"$out"
