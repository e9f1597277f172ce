#!/usr/bin/env bash
# Runs a harvest and a merge spread over two real ssh hosts, each an sshd in
# a network namespace of its own, joined to this machine by a veth pair.
# The hosts share this machine's file system (the lanxi under test is
# reachable at the same path), but not the data: every input goes over ssh
# and every result comes back, each host working in a home of its own.
#
# Usage: ssh_hosts.sh LANXI [SSHD]. Exits 77 (skipped) when the machine
# cannot make the hosts: not root, no network namespaces, no sshd, parallel
# or rsync. Nothing outside its temporary folder is changed but the two
# namespaces, their veth pairs and /run/sshd (made when missing), all of
# which go when it ends, also on failure.
set -euo pipefail
lanxi=$(realpath "$1")
sshd=${2:-/usr/sbin/sshd}

skip() {
  echo "skipped: $*"
  exit 77
}
[ "$(id -u)" -eq 0 ] || skip "not root"
[ -x "$sshd" ] || skip "no sshd (openssh-server)"
for tool in ip ssh ssh-keygen parallel rsync; do
  command -v "$tool" >/dev/null || skip "no $tool"
done

work=$(mktemp -d)
tag=$$
# Two /30 networks of their own, picked by the process id so that runs side
# by side do not meet.
net="10.231.$((tag % 250))"
hosts=(h1 h2)
declare -A address
address[h1]="$net.2"
address[h2]="$net.6"
made_run_sshd=""

cleanup() {
  for host in "${hosts[@]}"; do
    if [ -f "$work/$host.pid" ]; then kill "$(cat "$work/$host.pid")" 2>/dev/null || true; fi
    ip netns del "lanxi-$host-$tag" 2>/dev/null || true
    ip link del "lx$host-$tag" 2>/dev/null || true
  done
  [ -z "$made_run_sshd" ] || rmdir /run/sshd 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

ip netns add "lanxi-h1-$tag" 2>/dev/null || skip "no network namespaces (ip netns add failed)"
ip netns add "lanxi-h2-$tag"
if [ ! -d /run/sshd ]; then
  mkdir -p /run/sshd
  made_run_sshd=1
fi

ssh-keygen -q -t ed25519 -N '' -f "$work/client_key"
cp "$work/client_key.pub" "$work/authorized_keys"
: >"$work/known_hosts"
cat >"$work/ssh_config" <<CONFIG
Host h1 h2
  User root
  IdentityFile $work/client_key
  IdentitiesOnly yes
  UserKnownHostsFile $work/known_hosts
  StrictHostKeyChecking yes
  BatchMode yes
  LogLevel ERROR
  ConnectTimeout 10
Host h1
  HostName ${address[h1]}
Host h2
  HostName ${address[h2]}
CONFIG

base=0
for host in "${hosts[@]}"; do
  ns="lanxi-$host-$tag"
  outside="$net.$((base + 1))"
  ip link add "lx$host-$tag" type veth peer name eth0 netns "$ns"
  ip addr add "$outside/30" dev "lx$host-$tag"
  ip link set "lx$host-$tag" up
  ip -n "$ns" addr add "${address[$host]}/30" dev eth0
  ip -n "$ns" link set eth0 up
  ip -n "$ns" link set lo up
  base=$((base + 4))

  ssh-keygen -q -t ed25519 -N '' -f "$work/$host.key"
  echo "$host,${address[$host]} $(cut -d' ' -f1-2 "$work/$host.key.pub")" >>"$work/known_hosts"
  mkdir -p "$work/home-$host"
  # The host's own home: its files never meet the other host's, nor ours.
  cat >"$work/$host.sshd_config" <<CONFIG
ListenAddress ${address[$host]}
HostKey $work/$host.key
PidFile $work/$host.pid
AuthorizedKeysFile $work/authorized_keys
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
SetEnv HOME=$work/home-$host
Subsystem sftp internal-sftp
CONFIG
  ip netns exec "$ns" "$sshd" -f "$work/$host.sshd_config" -E "$work/$host.log"
done

export HOME="$work/home-local"  # parallel's own files
mkdir -p "$HOME"
ssh_command="ssh -F $work/ssh_config"
for host in "${hosts[@]}"; do
  for _ in $(seq 50); do
    if $ssh_command "$host" true 2>/dev/null; then continue 2; fi
    sleep 0.1
  done
  cat "$work/$host.log" >&2
  echo "host $host does not answer over ssh" >&2
  exit 1
done
# shellcheck disable=SC2016 # $HOME is the host's
[ "$($ssh_command h2 'echo "$HOME"')" = "$work/home-h2" ]

cd "$work"
# The harvest with no shared folder: each file goes to a host, its result
# comes back beside it.
mkdir -p lists one
for i in $(seq 1 30); do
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
[ "$(find one -name '*.txt' | wc -l)" -eq 31 ]
for host in "${hosts[@]}"; do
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
