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
for program in shapepc gencomp vuzedi matentry scorecut sizepca; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed"
  [ -s "$prefix/share/man/man1/$program.1" ] || fail "share/man/man1/$program.1 is not installed"
done
# A page for every command that sizepca --help lists.
commands=$("$prefix/bin/sizepca" --help | sed -n '/^Commands:$/,/^$/s/^  \([a-z][a-z0-9-]*\) .*/\1/p')
[ -n "$commands" ] || fail "sizepca --help lists no commands"
for command in $commands; do
  [ -s "$prefix/share/man/man1/sizepca-$command.1" ] || fail "no man page sizepca-$command.1"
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

# man sizepca shows the example of sizepca --help line for line, in the page's indentation.
page=$(LC_ALL=C MANPAGER=cat PAGER=cat MANWIDTH=200 man -l "$prefix/share/man/man1/sizepca.1")
grep -q '^EXAMPLES$' <<<"$page" || fail "no EXAMPLES section: $page"
example=$("$prefix/bin/sizepca" --help | sed -n '/^Example:$/,$p' | tail -n +2)
while IFS= read -r line; do
  grep -qxF "       $line" <<<"$page" || fail "man sizepca lacks the example line '$line': $page"
done <<<"$example"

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

# The installed quick start runs as it is, finds the installed programs and names the page it made.
quick_start=$prefix/share/sizepca/examples/quick-start
[ -x "$quick_start" ] || fail "the installed quick-start is not executable"
said=$(env -u SIZEPCA_BIN PATH=/usr/bin:/bin "$quick_start" "$scratch/quick" 2>&1) ||
  fail "the installed quick-start failed: $said"
[ "$(tail -n 1 <<<"$said")" = "$scratch/quick/crabs.html: the crabs page" ] ||
  fail "the quick start's last line: $said"
[ -s "$scratch/quick/crabs.html" ] || fail "no crabs page in $scratch/quick"

echo "installed into $prefix: programs, man pages and examples; shapepc ran the crabs example"
