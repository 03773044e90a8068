#!/usr/bin/env bash
# The format check passes a tree laid out as clang-format lays it out and fails
# on a planted deviation in each folder it covers, naming the file.
set -euo pipefail
top="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# fresh: a tree of one formatted file in each folder, with the tree's style.
fresh() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/scripts"
  cp "$top/scripts/check-format" "$work/tree/scripts/"
  cp "$top/.clang-format" "$work/tree/"
  for folder in src/core tests/core bench fuzz; do
    mkdir -p "$work/tree/$folder"
    printf 'int Twice(int x) { return 2 * x; }\n' >"$work/tree/$folder/twice.cpp"
    printf '#pragma once\n\nint Twice(int x);\n' >"$work/tree/$folder/twice.h"
  done
}

fresh
"$work/tree/scripts/check-format" "$work/tree" >/dev/null

for file in src/core/twice.cpp tests/core/twice.h bench/twice.cpp fuzz/twice.h; do
  fresh
  printf 'int  Thrice(int x){return 3*x;}\n' >>"$work/tree/$file"
  if out="$("$work/tree/scripts/check-format" "$work/tree" 2>&1)"; then
    echo "the check passed a tree with a deviation in $file"
    exit 1
  fi
  if ! grep -qF "$file is not formatted" <<<"$out"; then
    echo "the check failed on a deviation in $file without naming it:"
    echo "$out"
    exit 1
  fi
done

# A line one column too long for the 100 columns of the style.
fresh
printf 'const char* Long = "%s";\n' "$(printf 'x%.0s' $(seq 1 79))" >>"$work/tree/src/core/twice.cpp"
if "$work/tree/scripts/check-format" "$work/tree" >/dev/null 2>&1; then
  echo "the check passed a line of 101 columns"
  exit 1
fi
echo "the format check fails on each planted deviation"
