#!/bin/sh
# Installs a build into a scratch DESTDIR with the prefix /usr/local and checks what lands
# there: the program in bin/, runnable, and the manual page in share/man/man1/, the one the
# build made from telvor.1 with its version; nothing outside the prefix.
# Usage: install_test.sh CMAKE BUILD_DIR SOURCE_DIR
set -eu
cmake=$1
build=$2
source=$3
prefix=/usr/local

scratch=$(mktemp -d "${TMPDIR:-/tmp}/telvor-install-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

DESTDIR=$root "$cmake" --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log" >&2; fail "cmake --install failed"; }

program=$root$prefix/bin/telvor
page=$root$prefix/share/man/man1/telvor.1
[ -f "$program" ] && [ -x "$program" ] || fail "no executable bin/telvor under $prefix"
[ -f "$page" ] || fail "no share/man/man1/telvor.1 under $prefix"
cmp -s "$page" "$build/telvor.1" || fail "the installed manual page differs from the build's telvor.1"
! grep -q "@PROJECT_VERSION@" "$page" || fail "the installed manual page has no version"
[ -s "$page" ] || fail "the installed manual page is empty"

version=$("$program" --version) || fail "the installed telvor --version exited with $?"
case $version in
  "telvor "*) ;;
  *) fail "the installed telvor --version printed: $version" ;;
esac

outside=$(cd "$root" && find . -type f ! -path ".$prefix/*")
[ -z "$outside" ] || fail "installed outside $prefix: $outside"

echo "installed: $(cd "$root" && find . -type f | sort | tr '\n' ' ')"
