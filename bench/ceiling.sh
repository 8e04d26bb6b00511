#!/bin/bash
# What the machine gives N processors working apart: N serial qvx runs at
# once, each pinned to its own processor and given about 1/N of the list
# (cut at whole lines), against one serial run of all of them. The
# quotient bounds what any parallel run of qvx can reach here, whatever its
# design, since the runs share nothing but the machine. qvx itself with N
# workers (QVXJOBS=N, the same processors) is timed in the same rounds.
#
#   bench/ceiling.sh [--full] [--rounds N] [--qvx PATH] [--jobs 2,4,8] [CACHE_DIR]
#
# Takes the same corpus and lists as compare.sh and parallel.sh (run one of
# them first). Prints the medians and the speed-ups over the serial run.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
full=0
rounds=5
qvx=$repo/build/release/qvx
jobs=2,4,8
cache=${XDG_CACHE_HOME:-$HOME/.cache}/qvx-bench
while (($#)); do
  case $1 in
    --full) full=1 ;;
    --rounds) rounds=$2; shift ;;
    --qvx) qvx=$2; shift ;;
    --jobs) jobs=$2; shift ;;
    -h|--help) sed -n '2,/^set /{/^#/p}' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "ceiling.sh: unknown option $1" >&2; exit 2 ;;
    *) cache=$1 ;;
  esac
  shift
done
qvx=$(realpath "$qvx")
list=$cache/subset.list
((full)) && list=$cache/full.list
tree=$cache/linux-source-6.1
if [[ ! -s $list || ! -d $tree ]]; then
  echo "ceiling.sh: no corpus in $cache; run bench/compare.sh first" >&2
  exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpus=($(taskset -cp $$ | sed 's/.*: //' | tr ',' '\n' |
  awk -F- '{ if (NF == 2) for (c = $1; c <= $2; ++c) print c; else print $1 }'))

# Wall time of the command line $1, run from the tree, in seconds.
wall() {
  local start end
  start=$(date +%s.%N)
  (cd "$tree" && eval "$1") >/dev/null 2>&1 || true
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "Corpus: $(wc -l <"$list") files ($list)"
IFS=, read -ra counts <<<"$jobs"
declare -A apart together
lines=()
for n in "${counts[@]}"; do
  ((n <= ${#cpus[@]})) || continue
  lines+=($n)
  split -n l/"$n" -d -a 3 "$list" "$work/part$n."
  line=
  for ((k = 0; k < n; ++k)); do
    line+="QVXJOBS=1 taskset -c ${cpus[k]} $qvx -F $work/part$n.$(printf %03d $k) & "
  done
  apart[$n]="${line}wait"
  together[$n]="QVXJOBS=$n taskset -c $(IFS=,; echo "${cpus[*]:0:n}") $qvx -F $list"
done
# Each round times the serial run, then for each N the N runs apart and
# qvx with N workers, so that all of them see the same machine.
for ((r = 0; r < rounds; ++r)); do
  wall "QVXJOBS=1 taskset -c ${cpus[0]} $qvx -F $list" >>"$work/serial"
  for n in "${lines[@]}"; do
    wall "${apart[$n]}" >>"$work/apart$n"
    wall "${together[$n]}" >>"$work/workers$n"
  done
done
serial=$(median <"$work/serial")
printf 'serial run: %.3f s (median of %d)\n' "$serial" "$rounds"
printf '%-4s %12s %10s %14s %10s\n' N apart_s speedup qvx_workers_s speedup
for n in "${lines[@]}"; do
  a=$(median <"$work/apart$n")
  w=$(median <"$work/workers$n")
  printf '%-4s %12.3f %10.2f %14.3f %10.2f\n' "$n" "$a" \
    "$(echo "$serial / $a" | bc -l)" "$w" "$(echo "$serial / $w" | bc -l)"
done
