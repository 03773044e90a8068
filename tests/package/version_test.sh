#!/usr/bin/env bash
# The version is set once, by project() in CMakeLists.txt: --version and -V
# print it, and no source file of the program or its manual page writes it out.
# usage: version_test.sh KESTREL VERSION SOURCE-DIR
set -uo pipefail
kestrel=$1 version=$2 source=$3
failures=0
for flag in --version -V; do
  printed=$("$kestrel" "$flag")
  if [ "$printed" != "kestrel $version" ]; then
    echo "kestrel $flag prints '$printed', not 'kestrel $version' (project() in CMakeLists.txt)" >&2
    failures=$((failures + 1))
  fi
done
pattern="(^|[^0-9.])${version//./\\.}([^0-9]|\$)"
if written=$(grep -rnE -- "$pattern" "$source/src" "$source/data/kestrel.1"); then
  echo "the version $version is written out here; take it from VersionText" \
    "(core/version.h) or @PROJECT_VERSION@:" >&2
  echo "$written" >&2
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] || exit 1
echo "kestrel --version and -V print the version of project(), written nowhere else"
