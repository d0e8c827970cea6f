#!/usr/bin/env bash
# Renders a shot on a Slurm cluster: the frame range is split into as many chunks as the array
# job has tasks, and each task renders its chunk with `shinestroke render`.
#
#   sbatch --array=0-3 render_shot.sbatch FIRST-LAST[:STEP] FILE [RENDER OPTION]...
#
# FILE is one frame of the shot (an output picture or its .strokes file); its folder must be
# reachable from every node under the same path, and so must the inputs the stroke files name.
# Each task runs with --skip-existing, so a task that is requeued, or a job submitted again after
# a failure, renders only what is missing, and with --json, so that its output file reports every
# frame as one line (frame, file, status, ms, reason) as it finishes. The task's exit status is
# the renderer's: 1 when any frame of its chunk failed.
#
# SHINESTROKE names the program when it is not `shinestroke` on the nodes' PATH.
#SBATCH --job-name=shinestroke-render
#SBATCH --cpus-per-task=2
#SBATCH --output=shinestroke-render-%A_%a.out
set -euo pipefail

usage() {
  echo "usage: sbatch --array=0-N $(basename "$0") FIRST-LAST[:STEP] FILE [RENDER OPTION]..." >&2
  exit 2
}
[ $# -ge 2 ] || usage
range=$1
file=$2
shift 2
[[ $range =~ ^([0-9]+)-([0-9]+)(:([0-9]+))?$ ]] || usage
first=$((10#${BASH_REMATCH[1]}))
last=$((10#${BASH_REMATCH[2]}))
step=$((10#${BASH_REMATCH[4]:-1}))
[ "$step" -ge 1 ] && [ "$first" -le "$last" ] || usage
: "${SLURM_ARRAY_TASK_ID:?submit it as an array job: sbatch --array=0-N}"

# Frames are counted from 0 within the range; task k of n takes frames k*per to k*per+per-1.
count=$(((last - first) / step + 1))
tasks=${SLURM_ARRAY_TASK_COUNT:-1}
task=$((SLURM_ARRAY_TASK_ID - ${SLURM_ARRAY_TASK_MIN:-0}))
per=$(((count + tasks - 1) / tasks))
from=$((task * per))
to=$((from + per - 1 < count - 1 ? from + per - 1 : count - 1))
if [ "$from" -gt "$to" ]; then
  echo "task $task of $tasks: no frames left for it" >&2
  exit 0
fi
echo "task $task of $tasks: frames $((first + from * step))-$((first + to * step)):$step of $range" >&2
exec "${SHINESTROKE:-shinestroke}" render --skip-existing --json \
  --jobs "${SLURM_CPUS_PER_TASK:-1}" "$@" \
  --frames "$((first + from * step))-$((first + to * step)):$step" -- "$file"
