#!/bin/bash
# A one-node Slurm cluster in a private folder, for the study tests:
#   one_node_cluster.sh start DIR   starts munged, slurmctld and slurmd with
#                                   everything (key, sockets, state, spool,
#                                   logs, slurm.conf) under DIR, on free
#                                   loopback ports, and waits for the node
#   one_node_cluster.sh stop DIR    stops them by their process ids
# The clients find the cluster through SLURM_CONF=DIR/slurm.conf. The daemons
# run as the calling user, which must be root (slurmd starts the job steps).
set -eu
action=${1:-}
dir=${2:-}
if [ -z "$action" ] || [ -z "$dir" ]; then
  echo "usage: $0 start|stop DIR" >&2
  exit 2
fi

pids() { cat "$dir"/slurmd.pid "$dir"/slurmctld.pid "$dir"/munge/munged.pid 2>/dev/null || true; }

stop() {
  local p
  for p in $(pids); do kill "$p" 2>/dev/null || true; done
  for _ in $(seq 50); do
    local alive=""
    for p in $(pids); do kill -0 "$p" 2>/dev/null && alive="$alive $p"; done
    [ -z "$alive" ] && break
    sleep 0.1
  done
  for p in $(pids); do kill -9 "$p" 2>/dev/null || true; done
  rm -f "$dir"/slurmd.pid "$dir"/slurmctld.pid "$dir"/munge/munged.pid
}

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

start() {
  for p in munged slurmctld slurmd; do
    command -v "$p" >/dev/null || { echo "$0: $p is missing (make deps installs slurm-wlm and munge)" >&2; exit 2; }
  done
  if [ "$(id -u)" != 0 ]; then echo "$0: the one-node cluster runs as root" >&2; exit 2; fi
  mkdir -p "$dir"/munge "$dir"/state "$dir"/spool "$dir"/log
  chmod 700 "$dir"/munge
  dd if=/dev/urandom of="$dir"/munge/munge.key bs=1024 count=1 status=none
  chmod 400 "$dir"/munge/munge.key
  munged --force --key-file="$dir"/munge/munge.key --socket="$dir"/munge/munge.socket \
    --pid-file="$dir"/munge/munged.pid --log-file="$dir"/munge/munged.log \
    --seed-file="$dir"/munge/munged.seed
  local node ctld_port slurmd_port
  node=$(hostname -s)
  ctld_port=$(free_port)
  slurmd_port=$(free_port)
  cat >"$dir"/slurm.conf <<CONF
ClusterName=seepline
SlurmctldHost=$node(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
AuthType=auth/munge
AuthInfo=socket=$dir/munge/munge.socket
SlurmUser=root
SlurmdUser=root
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/log/slurmctld.log
SlurmdLogFile=$dir/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
MpiDefault=none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
JobCompType=jobcomp/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
ReturnToService=2
MinJobAge=5
NodeName=$node NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=study Nodes=$node Default=YES MaxTime=INFINITE State=UP
CONF
  export SLURM_CONF="$dir"/slurm.conf
  slurmctld -c
  slurmd -N "$node"
  for _ in $(seq 300); do
    if [ "$(sinfo -h -N -o %t 2>/dev/null)" = "idle" ]; then return 0; fi
    sleep 0.1
  done
  echo "$0: the node did not come up; see $dir/log" >&2
  stop
  exit 1
}

case "$action" in
  start) start ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
