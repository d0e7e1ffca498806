#!/usr/bin/env bash
# Installs the build into a temporary prefix, shows the installed man page of shapepc, and runs
# the installed shapepc on the crabs example as the README does.
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$prefix" >/dev/null
for program in shapepc gencomp vuzedi matentry scorecut; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed"
  [ -s "$prefix/share/man/man1/$program.1" ] || fail "share/man/man1/$program.1 is not installed"
done

# The page as a user reads it; wide enough that no line is broken.
page=$(MANPAGER=cat PAGER=cat MANWIDTH=200 man -l "$prefix/share/man/man1/shapepc.1")
grep -q 'shapepc - Size-constrained principal components by size-vector projection$' <<<"$page" ||
  fail "the NAME line: $page"
for section in SYNOPSIS DESCRIPTION OPTIONS FILES ENVIRONMENT; do
  grep -q "^$section\$" <<<"$page" || fail "no $section section: $page"
done
grep -q 'shapepc \[--help | --version\]' <<<"$page" || fail "the synopsis: $page"
grep -q 'shapepc < answers.txt' <<<"$page" || fail "how to run it with answers from a file"
grep -q 'Exit status:' <<<"$page" || fail "the exit status"

# The crabs example from a copy of the installed examples, its files landing in out/.
cp -r "$prefix/share/sizepca/examples" "$scratch/examples"
[ ! -e "$scratch/examples/out" ] || fail "examples/out was installed"
mkdir "$scratch/examples/out"
cd "$scratch/examples/out"
status=0
"$prefix/bin/shapepc" <../crabs-shapepc.answers >console.txt || status=$?
[ "$status" -eq 0 ] || fail "shapepc ended with status $status: $(tail -3 console.txt)"
grep -q $'^DATA WERE READ FROM FILE: ../crabs.dat AS  200  ROWS\r$' crabs-shapepc.rep ||
  fail "the report does not name the crabs"
# One value a line: 5 x 5 correlations, 200 x 5 scores and size-free values.
[ "$(wc -l <crabs-correlations.txt)" -eq 25 ] || fail "crabs-correlations.txt"
[ "$(wc -l <crabs-scores.txt)" -eq 1000 ] || fail "crabs-scores.txt"
[ "$(wc -l <crabs-sizefree.txt)" -eq 1000 ] || fail "crabs-sizefree.txt"
echo "installed into $prefix: programs, man pages and examples; shapepc ran the crabs example"
