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
# Takes the same corpus and lists as compare.sh and parallel.sh. Prints the
# medians and the speed-ups over the serial run.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
. "$repo/bench/corpus.sh"
declare -A extra=([--jobs]=2,4,8)
corpus_options ceiling.sh "$@"
corpus_check_jobs ceiling.sh
corpus_install taskset
corpus_prepare
corpus_cpus
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The configurations: serial; apart<N>, N runs on parts of the list;
# workers<N>, qvx with N workers.
declare -A command
names=(serial)
command[serial]="env QVXJOBS=1 taskset -c ${cpus[0]} $qvx -F $list"
IFS=, read -ra counts <<<"${extra[--jobs]}"
shown=()
for n in "${counts[@]}"; do
  ((n <= ${#cpus[@]})) || continue
  shown+=($n)
  split -n l/"$n" -d -a 3 "$list" "$work/part$n."
  line=
  for ((k = 0; k < n; ++k)); do
    line+="env QVXJOBS=1 taskset -c ${cpus[k]} $qvx -F $work/part$n.$(printf %03d $k) & "
  done
  command[apart$n]="${line}wait"
  command[workers$n]="env QVXJOBS=$n taskset -c $(IFS=,; echo "${cpus[*]:0:n}") $qvx -F $list"
  names+=(apart$n workers$n)
done

# Appends the wall time of configuration $1 to $work/<name>.times.
run_one() {
  local TIMEFORMAT='%3R' timing
  timing=$( { time (cd "$tree" && eval "${command[$1]}" >/dev/null 2>&1 || true) ; } 2>&1)
  echo "${timing##*$'\n'}" >>"$work/$1.times"
}

echo "Corpus: $set_name, $files files ($tree)"
corpus_warm
run_rounds "$rounds" "${names[@]}"
serial=$(median 1 serial)
printf 'serial run: %.3f s (median of %d)\n' "$serial" "$rounds"
printf '%-4s %12s %10s %14s %10s\n' N apart_s speedup qvx_workers_s speedup
for n in "${shown[@]}"; do
  a=$(median 1 apart$n)
  w=$(median 1 workers$n)
  awk -v n="$n" -v s="$serial" -v a="$a" -v w="$w" \
    'BEGIN { printf "%-4s %12.3f %10.2f %14.3f %10.2f\n", n, a, s / a, w, s / w }'
done
