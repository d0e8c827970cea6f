#!/usr/bin/env bash
# The render farm's job script on a real Slurm cluster of one node, started here: munged,
# slurmctld and slurmd from Debian's slurm-wlm, with a configuration written for the test and
# no accounting. The job script renders a 48-frame shot as an array job of 4 tasks, and every
# output and stroke file must equal a local `shinestroke render` of the same shot, byte for
# byte. Each daemon is started here (there is no systemd) and stopped on the way out.
# Where no cgroup file system is mounted (a bare chroot), slurmd is told which cgroup plugin to
# load instead of looking for one: with proctrack/linuxproc and task/none it uses no cgroup.
# Skipped, saying why, where the daemons cannot be started without root, or slurmd cannot start
# for want of cgroups all the same.
# Usage: slurm_test.sh <shinestroke executable> <make_shot executable> <job script>
set -uo pipefail
exe=$1
make_shot=$2
job_script=$3
frames=48
tasks=4

[ "$(id -u)" -eq 0 ] || { echo "skipped: munged, slurmctld and slurmd need root to start here"; exit 77; }
for daemon in munged slurmctld slurmd sbatch; do
  command -v "$daemon" >/dev/null ||
    { echo "FAILED: $daemon is not installed (bash scripts/setup.sh test installs slurm-wlm and munge)"; exit 1; }
done

work=$(mktemp -d /tmp/shinestroke-slurm.XXXXXX)
chmod 711 "$work"
pids=()
cleanup() {
  # The daemons by their process ids, the controller first so it records nothing more.
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  for pid in "${pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
  done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
show_logs() {
  local log
  for log in "$work"/log/* "$work"/task-*.out; do
    [ -f "$log" ] || continue
    echo "--- $log"
    tail -40 "$log"
  done
}
die() { echo "FAILED: $*"; show_logs; exit 1; }
# wait_for <seconds> <what> <command...>: polls the command until it succeeds.
wait_for() {
  local seconds=$1 what=$2
  shift 2
  for _ in $(seq $((seconds * 5))); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  die "$what within $seconds s"
}
# A TCP port nobody listens on.
free_port() {
  local used port
  used=$(awk '$4 == "0A" { split($2, a, ":"); print a[2] }' /proc/net/tcp /proc/net/tcp6 2>/dev/null |
         while read -r hex; do echo $((16#$hex)); done)
  for _ in $(seq 100); do
    port=$((20000 + RANDOM % 20000))
    grep -qx "$port" <<<"$used" || { echo "$port"; return; }
  done
  die "no free port"
}

# The shot, and a local render of it to compare with.
mkdir -p "$work/shot" "$work/local" "$work/farm" "$work/log"
"$make_shot" "$work/shot" 1 $frames 160 120 20 || die "cannot make the shot"
cp "$work/shot"/*.strokes "$work/local/"
cp "$work/shot"/*.strokes "$work/farm/"
env -u DISPLAY "$exe" render --frames 1-$frames "$work/local/lit0001.bmp" >"$work/log/local.out" 2>&1 ||
  die "the local render failed: $(cat "$work/log/local.out")"

# munge: a key of our own and a socket in the test's folder.
mkdir -m 700 "$work/munge"
chmod 711 "$work/munge"  # the socket is reached by path; the key stays private
dd if=/dev/urandom of="$work/munge/munge.key" bs=1024 count=1 2>/dev/null
chmod 400 "$work/munge/munge.key"
munged --foreground --force --socket="$work/munge/socket" --key-file="$work/munge/munge.key" \
  --pid-file="$work/munge/munged.pid" --seed-file="$work/munge/seed" \
  --log-file="$work/log/munged.log" >"$work/log/munged.out" 2>&1 &
pids+=($!)
wait_for 20 "munged did not answer" bash -c "munge -S '$work/munge/socket' -n | unmunge -S '$work/munge/socket'"

# Slurm: the controller and one node with this machine's CPUs and memory, as slurmd sees them.
node_hardware=$(slurmd -C | head -1 | sed 's/^NodeName=[^ ]* //')
[ -n "$node_hardware" ] || die "slurmd -C told nothing"
host=$(hostname -s)
mkdir -p "$work/ctld" "$work/slurmd"
cat >"$work/slurm.conf" <<EOF
ClusterName=shinestroke-test
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
AuthType=auth/munge
AuthInfo=socket=$work/munge/socket
CredType=cred/munge
SlurmUser=root
SlurmdUser=root
StateSaveLocation=$work/ctld
SlurmdSpoolDir=$work/slurmd
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/log/slurmctld.log
SlurmdLogFile=$work/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
SchedulerType=sched/backfill
MpiDefault=none
ReturnToService=2
MailProg=/bin/true
NodeName=farmnode NodeHostname=$host NodeAddr=127.0.0.1 $node_hardware State=UNKNOWN
PartitionName=farm Nodes=ALL Default=YES MaxTime=INFINITE State=UP
EOF
# slurmd loads a cgroup plugin whatever else it is configured with, and by default picks it by
# the file system mounted at /sys/fs/cgroup (cgroup2, or the tmpfs holding version 1's
# hierarchies), failing when there is none. The version 1 plugin, named, touches nothing there
# until a cgroup is asked for, and nothing here asks for one.
cgroup_fs=$(stat -f -c %T /sys/fs/cgroup 2>/dev/null)
no_cgroups=
case $cgroup_fs in
  cgroup2fs | tmpfs) ;;
  *)
    no_cgroups=yes
    echo "no cgroup file system at /sys/fs/cgroup (${cgroup_fs:-none}): slurmd is told to load cgroup/v1"
    echo "CgroupPlugin=cgroup/v1" >"$work/cgroup.conf"
    ;;
esac
export SLURM_CONF=$work/slurm.conf
slurmctld -D -i >"$work/log/slurmctld.out" 2>&1 &
pids+=($!)
wait_for 30 "slurmctld did not answer" bash -c "scontrol ping | grep -q UP"
slurmd -D -N farmnode >"$work/log/slurmd.out" 2>&1 &
slurmd_pid=$!
pids+=($slurmd_pid)
for _ in $(seq 300); do
  sinfo -h -N -o %T 2>/dev/null | grep -qx idle && break
  if ! kill -0 "$slurmd_pid" 2>/dev/null; then
    if [ -n "$no_cgroups" ] && grep -qi "cgroup" "$work/log/slurmd.out"; then
      echo "skipped: slurmd cannot start here without a cgroup file system at /sys/fs/cgroup:"
      grep -i -A3 "error\|fatal" "$work/log/slurmd.out"
      exit 77
    fi
    die "slurmd ended"
  fi
  sleep 0.2
done
sinfo -h -N -o %T 2>/dev/null | grep -qx idle || die "the node did not come up within 60 s"

# The shot over the farm: one chunk of frames per task, two tasks at a time on the two cores.
status=0
timeout 600 sbatch --wait --parsable --array=0-$((tasks - 1)) --cpus-per-task=1 \
  --output="$work/task-%a.out" --export=ALL,SHINESTROKE="$exe" \
  "$job_script" 1-$frames "$work/farm/lit0001.bmp" >"$work/log/sbatch.out" 2>&1 || status=$?
[ $status -eq 0 ] || die "the array job ended with status $status: $(cat "$work/log/sbatch.out")"

failed=0
per=$((frames / tasks))
for ((t = 0; t < tasks; t++)); do
  lines=$(grep -c '"status":"written"' "$work/task-$t.out")
  [ "$lines" -eq $per ] || { echo "FAILED: task $t wrote $lines frames, not $per"; failed=1; }
  first=$((t * per + 1))
  grep -q "\"frame\":$first,.*\"status\":\"written\"" "$work/task-$t.out" ||
    { echo "FAILED: task $t did not render frame $first"; failed=1; }
done
compared=0
for local in "$work"/local/lit*; do
  name=$(basename "$local")
  if ! cmp -s "$local" "$work/farm/$name"; then echo "FAILED: $name differs"; failed=1; fi
  compared=$((compared + 1))
done
[ $compared -eq $((2 * frames)) ] || { echo "FAILED: $compared files rendered locally, not $((2 * frames))"; failed=1; }
[ "$(ls "$work"/farm/lit* | wc -l)" -eq $((2 * frames)) ] || { echo "FAILED: the farm's files are not the local ones"; failed=1; }
if [ $failed -ne 0 ]; then show_logs; exit 1; fi
echo "$frames frames rendered in $tasks tasks equal the local render"
echo "slurm: 1 passed, 0 failed"
