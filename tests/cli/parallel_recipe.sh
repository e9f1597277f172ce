#!/usr/bin/env bash
# The README's recipe for spreading a run with GNU parallel, run on this
# machine alone: its results must be those of one lanxi run over the same
# files. Usage: parallel_recipe.sh LANXI
set -euo pipefail
lanxi=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/lists/sub" "$work/one" "$work/spread"
for i in $(seq 1 40); do
  printf 'Li%d@Example.com 1381234%04d\r\nwang#example.org\n' "$i" "$i" >"$work/lists/l$i.txt"
done
printf 'zhao@example.net\n' >"$work/lists/sub/名单 x.txt"

find "$work/lists" -name '*.txt' -print0 | sort -z >"$work/files"
xargs -0 "$lanxi" email --out "$work/one" <"$work/files" >/dev/null
# The recipe, with the local machine as the only login.
parallel --will-cite -0 -X -j 4 --sshlogin : "$lanxi" email --out "$work/spread" \
  <"$work/files" >/dev/null
diff -r "$work/one" "$work/spread"

# As a filter: every address of every file, de-duplicated at the end.
xargs -0 cat <"$work/files" | "$lanxi" email - | sort -u >"$work/filter"
parallel --will-cite -0 -X -j 4 "$lanxi" email <"$work/files" | sort -u >"$work/filter-spread"
diff "$work/filter" "$work/filter-spread"
[ "$(wc -l <"$work/filter")" -eq 42 ]
echo "parallel recipe: same results"
