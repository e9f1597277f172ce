#!/usr/bin/env bash
# Runs a harvest and a merge spread over two real ssh hosts (ssh_hosts_lib.sh).
# The hosts share this machine's file system (the lanxi under test is
# reachable at the same path), but not the data: every input goes over ssh
# and every result comes back, each host working in a home of its own.
#
# Usage: ssh_hosts.sh LANXI [SSHD]. Exits 77 (skipped) when the machine
# cannot make the hosts.
set -euo pipefail
lanxi=$(realpath "$1")

# shellcheck source=ssh_hosts_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/ssh_hosts_lib.sh"
start_ssh_hosts "${2:-}"
# shellcheck disable=SC2016 # $HOME is the host's
[ "$($ssh_command h2 'echo "$HOME"')" = "$work/home-h2" ]

cd "$work"
# The harvest with no shared folder: each file goes to a host, its result
# comes back beside it.
mkdir -p lists one
for i in $(seq 1 12); do
  printf 'Li%d@Example.com 1381234%04d\r\nwang#example.org 张三\n' "$i" "$i" >"lists/l$i.dat"
done
printf '\xd5\xc5\xc8\xfd zhao@example.net\n' >"lists/gbk.dat"
"$lanxi" email -q --out one lists/*.dat
parallel --will-cite --ssh "$ssh_command" -S 2/h1,2/h2 --joblog harvest.log \
  --transferfile '{}' --return '{.}.txt' --cleanup "$lanxi" email -q --out '{//}' '{}' \
  ::: lists/*.dat
grep -q $'\th1\t' harvest.log && grep -q $'\th2\t' harvest.log
for result in one/*.txt; do
  cmp "$result" "lists/$(basename "$result")"
done
[ "$(find one -name '*.txt' | wc -l)" -eq 13 ]
for host in "${ssh_hosts[@]}"; do
  [ -z "$(find "$work/home-$host" -name '*.dat')" ] || {
    echo "--cleanup left inputs on $host" >&2
    exit 1
  }
done

# The distributed merge: each host merges its shard of the lists, the
# shards' results come back and are joined with --sorted.
mkdir -p shard1 shard2
printf 'Apple\r\n张三\nbanana\nzeta\n' >shard1/a1.txt
printf '\xd5\xc5\xc8\xfd\r\n\xc0\xee\xcb\xc4\nAPPLE\ncherry\n' >shard1/a2.txt # GBK
printf 'apple\n李四\nBanana\nomega\n王五\n' >shard2/b1.txt
printf 'cherry\n\xcd\xf5\xce\xe5\napple\n' >shard2/b2.txt # GBK
"$lanxi" merge --output whole.txt shard1/*.txt shard2/*.txt >/dev/null
merge_shard() { # host shard
  parallel --will-cite --ssh "$ssh_command" -S "1/$1" -X --transferfile '{}' \
    --return "$2.result" --cleanup "$lanxi" merge --output "$2.result" '{}' ::: "$2"/*.txt \
    >/dev/null 2>&1
}
merge_shard h1 shard1 &
merge_shard h2 shard2
wait $!
[ -s shard1.result ] && [ -s shard2.result ]
"$lanxi" merge --sorted --output sorted.txt shard1.result shard2.result >/dev/null
cmp whole.txt sorted.txt
grep -c . sorted.txt | grep -qx 8
echo "two ssh hosts: harvest and merge equal one local run"
