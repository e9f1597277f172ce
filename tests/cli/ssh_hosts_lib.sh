# shellcheck shell=bash
# Two real ssh hosts on this machine, for the test of the spread recipes and
# their benchmark: each an sshd in a network namespace of its own, joined to
# this machine by a veth pair with addresses of its own, with its own host
# key, an authorized key made here, and a home of its own. The hosts share
# this machine's file system, so a program is reachable at the same path.
#
# Sourced. `start_ssh_hosts [SSHD]` needs `set -euo pipefail` in the caller;
# it makes the hosts h1 and h2, sets `work` (a temporary folder),
# `ssh_command` (ssh with the hosts' configuration, for parallel's --ssh) and
# HOME (a folder of `work`, for parallel's own files), and installs an EXIT
# trap that tears everything down, also on failure. It exits 77 (skipped)
# when the machine cannot make the hosts: not root, no network namespaces,
# no sshd (default /usr/sbin/sshd), ssh, parallel or rsync. Nothing outside
# `work` is changed but the namespaces, their veth pairs and /run/sshd (made
# when missing), which all go when the caller ends.

ssh_hosts=(h1 h2)
ssh_hosts_tag=$$
# Two /30 networks of their own, picked by the process id so that runs side
# by side do not meet.
ssh_hosts_net="10.231.$((ssh_hosts_tag % 250))"
declare -A ssh_host_address=([h1]="$ssh_hosts_net.2" [h2]="$ssh_hosts_net.6")
made_run_sshd=""
work=""

skip_ssh_hosts() {
  echo "skipped: $*"
  exit 77
}

stop_ssh_hosts() {
  local host
  for host in "${ssh_hosts[@]}"; do
    if [ -S "$work/control-$host" ]; then
      ssh -F "$work/ssh_config" -O exit "$host" 2>/dev/null || true
    fi
    if [ -f "$work/$host.pid" ]; then kill "$(cat "$work/$host.pid")" 2>/dev/null || true; fi
    ip netns del "lanxi-$host-$ssh_hosts_tag" 2>/dev/null || true
    ip link del "lx$host-$ssh_hosts_tag" 2>/dev/null || true
  done
  if [ -n "$made_run_sshd" ]; then rmdir /run/sshd 2>/dev/null || true; fi
  if [ -n "$work" ]; then rm -rf "$work"; fi
}

start_ssh_hosts() {
  local sshd=${1:-/usr/sbin/sshd}
  [ -n "$sshd" ] || sshd=/usr/sbin/sshd
  [ "$(id -u)" -eq 0 ] || skip_ssh_hosts "not root"
  [ -x "$sshd" ] || skip_ssh_hosts "no sshd (openssh-server)"
  local tool
  for tool in ip ssh ssh-keygen parallel rsync; do
    command -v "$tool" >/dev/null || skip_ssh_hosts "no $tool"
  done

  work=$(mktemp -d)
  trap stop_ssh_hosts EXIT
  # A signal ends the script through its EXIT trap too.
  trap 'exit 1' HUP INT PIPE TERM
  ip netns add "lanxi-h1-$ssh_hosts_tag" 2>/dev/null ||
    skip_ssh_hosts "no network namespaces (ip netns add failed)"
  ip netns add "lanxi-h2-$ssh_hosts_tag"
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
  # One connection per host, shared by the many ssh calls of parallel.
  ControlMaster auto
  ControlPath $work/control-%n
  ControlPersist 120
Host h1
  HostName ${ssh_host_address[h1]}
Host h2
  HostName ${ssh_host_address[h2]}
CONFIG

  local host ns link base=0
  for host in "${ssh_hosts[@]}"; do
    ns="lanxi-$host-$ssh_hosts_tag"
    link="lx$host-$ssh_hosts_tag"
    ip link add "$link" type veth peer name eth0 netns "$ns"
    ip addr add "$ssh_hosts_net.$((base + 1))/30" dev "$link"
    ip link set "$link" up
    ip -n "$ns" addr add "${ssh_host_address[$host]}/30" dev eth0
    ip -n "$ns" link set eth0 up
    ip -n "$ns" link set lo up
    base=$((base + 4))

    ssh-keygen -q -t ed25519 -N '' -f "$work/$host.key"
    echo "$host,${ssh_host_address[$host]} $(cut -d' ' -f1-2 "$work/$host.key.pub")" \
      >>"$work/known_hosts"
    mkdir -p "$work/home-$host"
    # The host's own home: its files never meet the other host's, nor ours.
    cat >"$work/$host.sshd_config" <<CONFIG
ListenAddress ${ssh_host_address[$host]}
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

  export HOME="$work/home-local" # parallel's own files
  mkdir -p "$HOME"
  ssh_command="ssh -F $work/ssh_config"
  local try
  for host in "${ssh_hosts[@]}"; do
    for try in $(seq 50); do
      if $ssh_command "$host" true 2>/dev/null; then continue 2; fi
      sleep 0.1
    done
    cat "$work/$host.log" >&2
    echo "host $host does not answer over ssh after $try tries" >&2
    exit 1
  done
}
