#!/bin/bash
# Times qvx over its number of workers on the Linux 6.1 sources, checks that
# its parallel runs write what its serial run writes, and prints the medians.
#
#   bench/parallel.sh [--full] [--rounds N] [--qvx PATH] [--jobs 1,2,4,8] [CACHE_DIR]
#
#   CACHE_DIR   as for compare.sh: the sources, the file lists and, in
#               parallel/, the outputs
#   --full      every .c and .h file of the tree instead of those of kernel/,
#               mm/, fs/ and net/ (the same lists as compare.sh)
#   --rounds N  rounds, each running every configuration once in turn
#               (default 5)
#   --qvx PATH  the qvx to time (default build/release/qvx)
#   --jobs LIST the QVXJOBS values to time, each pinned to as many of the
#               processors this script may use (default 1,2,4,8); QVXJOBS
#               unset and no pinning ("all") is always timed as well, and
#               so is QVXJOBS=1
#
# First, the outputs (stdout, stderr, exit status) of QVXJOBS=1 and of all
# processors must be byte-identical for the default report, -A, -fcvn and
# -facmnvid, but for the banner's clock line; then every timed run is
# checked against the serial output of its mode. Exits non-zero on any
# difference. Needs root to install what is missing: linux-source-6.1, time.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
. "$repo/bench/corpus.sh"
declare -A extra=([--jobs]=1,2,4,8)
corpus_options parallel.sh "$@"
corpus_check_jobs parallel.sh
jobs=${extra[--jobs]}

corpus_install taskset
corpus_prepare

# The processors this script may use, in the order of the affinity list;
# QVXJOBS=N runs on the first N of them. Unset, qvx takes as many workers.
corpus_cpus
ncpu=${#cpus[@]}

# --- The configurations ------------------------------------------------------
# j<N>[-<mode>]: QVXJOBS=N on the first N processors; all[-<mode>]: QVXJOBS
# unset and not pinned. The -A and -fcvn modes run serially and on all
# processors, the default report with every --jobs count too.
work=$cache/parallel
rm -rf "$work"
mkdir -p "$work"
names=()
declare -A command workers pinned mode
# Adds configuration $1: mode $2 (default, A or fcvn), $3 workers, pinned to
# processors $4 (or none).
configure() {
  local flag=-$2 env="env QVXJOBS=$3" taskset="taskset -c $4"
  [[ $2 == default ]] && flag=
  if [[ $4 == none ]]; then
    env="env -u QVXJOBS"
    taskset=
  fi
  names+=($1)
  mode[$1]=$2
  workers[$1]=$3
  pinned[$1]=$4
  command[$1]="$taskset /usr/bin/time -f %M -o $work/$1.rss $env $qvx $flag -F $list"
}
IFS=, read -ra counts <<<"$jobs"
[[ ,$jobs, == *,1,* ]] || counts=(1 "${counts[@]}")  # the base of the speed-ups
skipped=()
for n in "${counts[@]}"; do
  if ((n > ncpu)); then
    skipped+=($n)
  else
    configure j$n default $n "$(IFS=,; echo "${cpus[*]:0:n}")"
  fi
done
configure all default $ncpu none
configure j1-A A 1 ${cpus[0]}
configure all-A A $ncpu none
configure j1-fcvn fcvn 1 ${cpus[0]}
configure all-fcvn fcvn $ncpu none
# The floor. wc is serial, and Debian packages no parallel line counter, so
# it runs alone on the first processor.
names+=(wc)
pinned[wc]=${cpus[0]}
workers[wc]=1
command[wc]="taskset -c ${cpus[0]} /usr/bin/time -f %M -o $work/wc.rss wc -l --files0-from=$list.0"

# The banner's clock line is the only one allowed to differ between runs.
mask() {
  sed 's/^\(  Version 3\.00   \).*/\1<clock>/' "$1"
}

# Runs $2 (a command line) from the tree: output to $1.out, .err, status to
# $1.status.
run_to() {
  local status=0
  (cd "$tree" && $2 >"$1.out" 2>"$1.err") || status=$?
  echo "$status" >"$1.status"
}

# Compares run $2 with reference $1: prints nothing when they agree, else
# what differs and where.
differences() {
  local ref=$1 run=$2 at
  if ! cmp -s "$ref.status" "$run.status"; then
    echo "exit status $(<"$ref.status") against $(<"$run.status")"
  fi
  if ! cmp -s "$ref.err" "$run.err"; then
    echo "stderr differs: $(cmp "$ref.err" "$run.err" 2>&1 | head -1)"
  fi
  if ! at=$(cmp <(mask "$ref.out") <(mask "$run.out") 2>&1); then
    echo "stdout differs at ${at#* differ: }"
    at=$(sed -n 's/.* line \([0-9]*\).*/\1/p' <<<"$at")
    if [[ -n $at ]]; then
      echo "  serial, line $at: $(sed -n "${at}p;${at}q" "$ref.out")"
      echo "  parallel, line $at: $(sed -n "${at}p;${at}q" "$run.out")"
    fi
  fi
}

load() { cut -d' ' -f1-3 /proc/loadavg; }

echo "Corpus: $set_name, $files files, $lines lines, $bytes bytes ($tree)"
echo "qvx: $qvx"
echo "Processors: $ncpu (${cpus[*]}); load average before: $(load)"
if ((${#skipped[@]})); then
  echo "Not timed, more workers than processors: QVXJOBS=${skipped[*]}"
fi

# --- Serial and parallel outputs are the same ---------------------------------
echo
echo "Outputs of QVXJOBS=1 and of all $ncpu processors (stdout but the clock line, stderr, status):"
failed=0
for m in default A fcvn facmnvid; do
  flag=-$m
  [[ $m == default ]] && flag=
  ref=$work/check-$m.serial
  run=$work/check-$m.all
  run_to "$ref" "env QVXJOBS=1 $qvx $flag -F $list"
  run_to "$run" "env -u QVXJOBS $qvx $flag -F $list"
  diff=$(differences "$ref" "$run")
  label="qvx${flag:+ $flag}"
  size=$(stat -c %s "$ref.out")
  if [[ -z $diff ]]; then
    printf '  %-14s identical (%d bytes of stdout, %d of stderr, status %s)\n' \
      "$label" "$size" "$(stat -c %s "$ref.err")" "$(<"$ref.status")"
    rm "$run.out"
  else
    failed=1
    printf '  %-14s FAILED: %s\n' "$label" "${diff//$'\n'/$'\n                 '}"
  fi
  # Only the modes that are timed keep their reference.
  [[ $m == facmnvid && -z $diff ]] && rm "$ref.out"
done
if ((failed)); then
  echo
  echo "FAILED: parallel output differs from the serial output; outputs are in $work" >&2
  exit 1
fi

# --- The timed runs ------------------------------------------------------------
# Appends "wall user+sys maxrss status" to $work/<name>.times, then checks the
# output against the serial one of its mode.
run_one() {
  local name=$1 status=0 timing diff
  local TIMEFORMAT='%3R %3U %3S'
  # The last round's output is removed untimed: truncating a large file is
  # not the work of the run that writes the next one.
  rm -f "$work/$name.out"
  # No exec in the subshell: bash's time would then report nothing.
  timing=$( { time (cd "$tree" && ${command[$name]} \
      >"$work/$name.out" 2>"$work/$name.err") ; } 2>&1) || status=$?
  read -r wall user sys <<<"${timing##*$'\n'}"
  awk -v w="$wall" -v c="$user + $sys" -v r="$(tail -1 "$work/$name.rss")" \
    -v s="$status" 'BEGIN { split(c, t, " [+] "); print w, t[1] + t[2], r, s }' \
    >>"$work/$name.times"
  [[ $name == wc ]] && return
  echo "$status" >"$work/$name.status"
  diff=$(differences "$work/check-${mode[$name]}.serial" "$work/$name")
  if [[ -n $diff ]]; then
    echo "round $round, $name: $diff" >>"$work/mismatches"
    cp "$work/$name.out" "$work/$name.out.mismatch.$round"
  fi
}

corpus_warm
echo
echo "Rounds: $rounds, each configuration once per round in turn; medians"
run_rounds "$rounds" "${names[@]}"


# One line of a table: label $2, workers, processors, the medians of $1,
# MB/s, the speed-up over $3 and that divided by the workers (none without
# $3), and the wall time divided by that of wc -l.
row() {
  local name=$1 label=$2 base=${3:-}
  awk -v n="$label" -v j="${workers[$name]}" -v p="${pinned[$name]}" \
      -v w="$(median 1 "$name")" -v c="$(median 2 "$name")" \
      -v r="$(median 3 "$name")" -v b="$bytes" \
      -v w1="${base:+$(median 1 "$base")}" -v wc="$(median 1 wc)" \
      -v s="$(tail -1 "$work/$name.times" | cut -d' ' -f4)" 'BEGIN {
    if (p ~ /,/) { k = split(p, q, ","); p = q[1] "-" q[k] }
    printf "%-10s %7d %-10s %8.3f %8.3f %10.1f %8.1f", n, j, p, w, c, r / 1024,
      (w > 0 ? b / w / 1e6 : 0)
    if (w1 != "" && w > 0) printf " %8.2f %6.2f", w1 / w, w1 / w / j
    else printf " %8s %6s", "-", "-"
    printf " %6.2f %6s\n", (wc > 0 ? w / wc : 0), s }'
}
header() {
  printf '%-10s %7s %-10s %8s %8s %10s %8s %8s %6s %6s %6s\n' "$1" workers \
    cpus wall_s cpu_s maxrss_MB MB/s speedup effic x_wc status
}

echo
echo "qvx -F list, default report: QVXJOBS=N pinned to N processors, unset not pinned"
echo "(speedup: over QVXJOBS=1; effic: speedup / workers; x_wc: wall / wc -l's)"
header QVXJOBS
for name in "${names[@]}"; do
  [[ ${mode[$name]:-} == default && $name == j* ]] &&
    row "$name" "${workers[$name]}" j1
done
row all unset j1
echo
echo "Each mode serially (QVXJOBS=1, one processor) and on all processors"
echo "(QVXJOBS unset, not pinned); speedup over the serial run of the mode"
header run
for m in default A fcvn; do
  flag=-$m
  [[ $m == default ]] && { flag=; m=; }
  row j1${m:+-$m} "qvx $flag" j1${m:+-$m}
  row all${m:+-$m} "qvx $flag" j1${m:+-$m}
done
row wc "wc -l"
echo "(wc -l is serial: Debian packages no parallel line counter. qvx exits"
echo " with 1 after a completed run. Outputs are in $work)"
echo "Load average after: $(load)"

echo
if [[ -f $work/mismatches ]]; then
  echo "Timed runs against the serial output: FAILED" >&2
  head -20 "$work/mismatches" >&2
  exit 1
fi
echo "Timed runs against the serial output: all $((rounds * (${#names[@]} - 1))) identical"
# The serial references are the same as the outputs kept of the timed runs.
rm -f "$work"/check-*.out
