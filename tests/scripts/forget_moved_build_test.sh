#!/usr/bin/env bash
# scripts/forget-moved-build, case by case: a build directory configured for
# this checkout is left alone; one configured for another (a copy or a move)
# is cleared, keeping nested build directories and the fuzzers' findings.
set -euo pipefail
script=$(cd "$(dirname "$0")/../.." && pwd -P)/scripts/forget-moved-build
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
check() {  # check DESCRIPTION CONDITION...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failed=1; fi
}

# A checkout, and a build directory in it as cmake leaves one.
make_build() {  # make_build CHECKOUT HOME
  local b=$1/build
  rm -rf "$b"
  mkdir -p "$b/CMakeFiles" "$b/bin" "$b/sanitize" "$b/fuzz/findings"
  echo "CMAKE_HOME_DIRECTORY:INTERNAL=$2" >"$b/CMakeCache.txt"
  echo "CMAKE_HOME_DIRECTORY:INTERNAL=$2" >"$b/sanitize/CMakeCache.txt"
  echo "CMAKE_HOME_DIRECTORY:INTERNAL=$2" >"$b/fuzz/CMakeCache.txt"
  touch "$b/Makefile" "$b/.ninja_log" "$b/bin/zadi-render" "$b/fuzz/findings/crash-1" \
    "$b/fuzz/model.log"
}

mkdir -p "$work/here" "$work/old"
here=$(cd "$work/here" && pwd -P)

# Configured for this checkout: nothing changes, nothing is said.
make_build "$work/here" "$here"
said=$(cd "$work/here" && "$script" build)
check "same checkout: silent" [ -z "$said" ]
check "same checkout: cache kept" [ -f "$work/here/build/CMakeCache.txt" ]
check "same checkout: programs kept" [ -f "$work/here/build/bin/zadi-render" ]

# Reached through a symbolic link: still the same checkout.
ln -s "$work/here" "$work/link"
make_build "$work/here" "$work/link"
said=$(cd "$work/here" && "$script" build)
check "same checkout by a link: silent" [ -z "$said" ]

# Configured for another checkout, which still exists (a copy) or not (a move).
for old in "$work/old" "$work/gone"; do
  make_build "$work/here" "$old"
  said=$(cd "$work/here" && "$script" build)
  check "other checkout $old: says so" grep -q "configured for $old" <<<"$said"
  check "other checkout $old: cache gone" [ ! -e "$work/here/build/CMakeCache.txt" ]
  check "other checkout $old: CMakeFiles gone" [ ! -e "$work/here/build/CMakeFiles" ]
  check "other checkout $old: hidden files gone" [ ! -e "$work/here/build/.ninja_log" ]
  check "other checkout $old: programs gone" [ ! -e "$work/here/build/bin" ]
  check "other checkout $old: nested build kept" [ -f "$work/here/build/sanitize/CMakeCache.txt" ]
  check "other checkout $old: fuzz build kept" [ -f "$work/here/build/fuzz/CMakeCache.txt" ]
  # The fuzz build on its own: its findings stay.
  said=$(cd "$work/here" && "$script" build/fuzz)
  check "other checkout $old: fuzz build cleared" [ ! -e "$work/here/build/fuzz/model.log" ]
  check "other checkout $old: findings kept" [ -f "$work/here/build/fuzz/findings/crash-1" ]
done

# No build directory yet, or no cache in it: nothing to do.
rm -rf "$work/here/build"
check "no build directory" bash -c "cd '$work/here' && '$script' build"
exit $failed
