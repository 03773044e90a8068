#!/usr/bin/env bash
# The Debian package of this build, made by cpack in a temporary folder and
# looked at without installing anything: its control fields and files, the
# program unpacked there (dpkg-deb -x) and run where it lies (--version, a
# solve, a plot, its help file found beside it, its manual page), and lintian.
# usage: deb_test.sh BUILD-DIR CPACK VERSION SOURCE-DIR
set -euo pipefail
build=$(realpath "$1") cpack=$2 version=$3 source=$(realpath "$4")
work=$(mktemp -d)
socket="$work/tmux.sock"
trap 'tmux -S "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
fail() {
  echo "package: $*" >&2
  exit 1
}

(cd "$build" && "$cpack" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
arch=$(dpkg --print-architecture)
deb="$work/out/kestrel_${version}_${arch}.deb"
[ -f "$deb" ] || fail "cpack made $(ls "$work/out"/*.deb), not kestrel_${version}_${arch}.deb"

# Control fields.
for field in Package=kestrel Version="$version" Architecture="$arch" Section=science; do
  value=$(dpkg-deb -f "$deb" "${field%%=*}")
  [ "$value" = "${field#*=}" ] || fail "${field%%=*} is '$value', not '${field#*=}'"
done
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libncursesw6 libcairo2; do
  [[ $depends == *"$library ("* ]] || fail "Depends ($depends) lacks $library"
done
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer"
description=$(dpkg-deb -f "$deb" Description)
[ "$(wc -l <<<"$description")" -ge 3 ] || fail "no long description: $description"

# Files: everything under /usr, each installed file as its source has it.
outside=$(dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v '^\./usr/' || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"
root="$work/root"
dpkg-deb -x "$deb" "$root"
doc="$root/usr/share/doc/kestrel"
same() {
  [ -f "$2" ] || fail "no ${2#"$root"}"
  cmp -s "$1" "$2" || fail "${2#"$root"} differs from $1"
}
same "$source/data/kst.hlp" "$root/usr/share/kestrel/kst.hlp"
same "$source/data/completion/kestrel.bash" "$root/usr/share/bash-completion/completions/kestrel"
same "$source/README.md" "$doc/README.md"
for folder in docs:. data/examples:examples; do
  [ -d "$source/${folder%%:*}" ] || continue
  while IFS= read -r -d '' file; do
    same "$file" "$doc/${folder#*:}/${file#"$source/${folder%%:*}/"}"
  done < <(find "$source/${folder%%:*}" -type f -print0)
done
gzip -dc "$root/usr/share/man/man1/kestrel.1.gz" | cmp -s - "$build/man/kestrel.1" ||
  fail "the manual page is not the build's man/kestrel.1"
gzip -dc "$doc/changelog.gz" | head -n 1 | grep -q "^kestrel ($version) " ||
  fail "the changelog's latest entry is not $version: add one to packaging/changelog"
grep -q "^License: Expat" "$doc/copyright" || fail "the copyright file names no licence"

# The unpacked program, run where it lies.
program="$root/usr/bin/kestrel"
[ "$("$program" --version)" = "kestrel $version" ] || fail "--version: $("$program" --version)"
mkdir "$work/run"
cd "$work/run"
printf '%s\r\n' '101,0,"CANTILEVER",0,1,2,0,"","",0,0,0,0,0' \
  '"","","","","","",1,3,29000,6,3,"","",0,0,0,0,0' \
  '0,0,1,1,1,0,0,0,"","",0,0,0,0,0' '10,0,0,0,0,0,-1,0,"","",0,0,0,0,0' \
  '1,2,"",10,100,0,0,0,0,0,"","",0,0,0,0,0' >CANTI.FRM
"$program" solve CANTI.FRM >unpacked.txt || fail "solve failed"
"$build/kestrel" solve CANTI.FRM >built.txt
cmp -s unpacked.txt built.txt || fail "solve prints other results than the build's program"
grep -q "Joint Displacements" unpacked.txt || fail "solve printed no displacements"
"$program" plot CANTI.FRM --moment -o canti.svg || fail "plot failed"
grep -q "<svg" canti.svg || fail "plot wrote no SVG picture"
page=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/kestrel.1.gz" 2>"$work/man.err")
[ ! -s "$work/man.err" ] || fail "man -l warns: $(cat "$work/man.err")"
grep -q "kestrel solve" <<<"$page" || fail "man -l shows no 'kestrel solve'"

# Without ENG, started elsewhere, the unpacked program shows the help file
# beside it: a line put into that file appears on the help screen.
echo "THE HELP FILE OF THE PACKAGE" >"$root/usr/share/kestrel/kst.hlp"
tmux -S "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$work/run" "env ENG= '$program'"
wait_for() {
  for _ in $(seq 100); do
    tmux -S "$socket" capture-pane -p | grep -qF "$1" && return 0
    sleep 0.1
  done
  fail "the unpacked program never showed '$1': $(tmux -S "$socket" capture-pane -p)"
}
wait_for "Do you agree"
tmux -S "$socket" send-keys y
wait_for "[ KESTREL MAIN MENU ]"
tmux -S "$socket" send-keys i
wait_for "THE HELP FILE OF THE PACKAGE"

# Lintian: no error (its warnings and notes are shown).
if ! lintian --fail-on error --info "$deb" >"$work/lintian.log" 2>&1; then
  cat "$work/lintian.log" >&2
  fail "lintian reports errors"
fi
grep -E '^[EWI]: ' "$work/lintian.log" || true
echo "kestrel_${version}_${arch}.deb: fields, files, the unpacked program and lintian are right"
