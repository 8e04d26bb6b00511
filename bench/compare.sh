#!/bin/bash
# Times qvx against the floor (wc -l) and against other source-metrics tools
# on the Linux 6.1 sources, pinned to one core, and prints the medians.
#
#   bench/compare.sh [--full] [--rounds N] [--qvx PATH] [--skip a,b] [CACHE_DIR]
#   bench/compare.sh --parallel ...   runs bench/parallel.sh with the rest
#
#   CACHE_DIR   where the sources are extracted, once, and where the file
#               lists and outputs go; default ${XDG_CACHE_HOME:-$HOME/.cache}/qvx-bench
#   --full      every .c and .h file of the tree (about 55,000 files, 1.2 GB)
#               instead of those of kernel/, mm/, fs/ and net/ (about 4,300
#               files, 91 MB)
#   --rounds N  rounds, each running every tool once in turn (default 5)
#   --qvx PATH  the qvx to time (default build/release/qvx)
#   --skip LIST tools to leave out, by the names in the table (e.g. cloc)
#
# Needs root to install what is missing: linux-source-6.1, time, cloc,
# ohcount, sloccount, pmccabe, complexity (all from Debian). Exits non-zero
# when "qvx -fcvn" writes anything to stderr.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
# --parallel: the scaling of qvx over its worker count instead (parallel.sh,
# which takes the other options but --skip).
for arg in "$@"; do
  if [[ $arg == --parallel ]]; then
    args=()
    for arg in "$@"; do
      [[ $arg == --parallel ]] || args+=("$arg")
    done
    exec "$repo/bench/parallel.sh" "${args[@]}"
  fi
done
. "$repo/bench/corpus.sh"
declare -A extra=([--skip]=)
corpus_options compare.sh "$@"
skip=,${extra[--skip]},

# --- What the run needs ------------------------------------------------------
peers=()
for tool in cloc ohcount sloccount pmccabe complexity; do
  [[ $skip == *,$tool,* ]] || peers+=($tool)
done
corpus_install "${peers[@]}"

# --- The corpus, extracted once ----------------------------------------------
corpus_prepare
# pmccabe crashes on a few files (three in the subset), and xargs stops at
# the first crash, so its list leaves out those that crash it alone.
if [[ $skip != *,pmccabe,* && ! -f $list.pmccabe ]]; then
  (cd "$tree" && xargs -a "$list" -P "$(nproc)" -n 1 sh -c \
    'pmccabe "$1" >/dev/null 2>&1 || [ $? -lt 128 ] || echo "$1"' sh) |
    LC_ALL=C sort >"$list.pmccabe-crashes"
  grep -vxF -f "$list.pmccabe-crashes" "$list" >"$list.pmccabe.tmp" || true
  mv "$list.pmccabe.tmp" "$list.pmccabe"
fi

# --- The tools ---------------------------------------------------------------
# Each is run from the tree with the same files, given as it accepts them.
work=$cache/run
rm -rf "$work"
mkdir -p "$work"
names=(wc qvx qvx-A qvx-fcvn cloc ohcount sloccount pmccabe complexity)
declare -A command input
# The floor: reading and counting the lines of every file, in one process.
command[wc]="wc -l --files0-from=$list.0"
# qvx reads its names from the list (-F), one per line. It takes its number
# of workers from the CPU affinity, so on one core it runs its serial loop.
command[qvx]="$qvx -F $list"
command[qvx-A]="$qvx -A -F $list"
command[qvx-fcvn]="$qvx -fcvn -F $list"
# cloc takes a file of names; its default report, progress silenced.
command[cloc]="cloc --quiet --list-file=$list"
# ohcount takes paths as arguments; its default summary. xargs splits the
# full tree into several runs; the times include all of them.
command[ohcount]="xargs -a $list ohcount"
# sloccount takes directories: the tree of hard links. Its data directory
# is emptied before each run so nothing is cached between rounds.
command[sloccount]="sloccount --datadir $work/slocdata $mirror"
# pmccabe takes files as arguments; its default per-function lines. The
# files that crash it are left out (see above).
command[pmccabe]="xargs -a $list.pmccabe pmccabe"
# complexity reads the names from stdin (its --input option is refused
# whenever stdin is not a terminal); default threshold and report.
command[complexity]="complexity"
input[complexity]=$list

active=()
for name in "${names[@]}"; do
  [[ $skip == *,$name,* ]] || active+=("$name")
done

# Runs one tool once on core 0: appends "wall user+sys maxrss status" to
# $work/<name>.times. Output goes to $work/<name>.out and .err.
run_one() {
  local name=$1 status=0 timing
  if [[ $name == sloccount ]]; then
    rm -rf "$work/slocdata"
    mkdir "$work/slocdata"
  fi
  local TIMEFORMAT='%3R %3U %3S'
  # The last round's output is removed untimed: truncating a large file is
  # not the work of the tool that writes the next one.
  rm -f "$work/$name.out"
  # No exec in the subshell: bash's time would then report nothing.
  timing=$( { time (cd "$tree" && taskset -c 0 /usr/bin/time -f %M \
      -o "$work/$name.rss" ${command[$name]} <"${input[$name]:-/dev/null}" \
      >"$work/$name.out" 2>"$work/$name.err") ; } 2>&1) || status=$?
  read -r wall user sys <<<"${timing##*$'\n'}"
  awk -v w="$wall" -v c="$user + $sys" -v r="$(tail -1 "$work/$name.rss")" \
    -v s="$status" 'BEGIN { split(c, t, " [+] "); print w, t[1] + t[2], r, s }' \
    >>"$work/$name.times"
  if [[ $name == qvx-fcvn && -s $work/$name.err ]]; then
    cp "$work/$name.err" "$work/qvx-fcvn.stderr"
  fi
}

# Warms the page cache so that no tool pays for the first read.
corpus_warm

echo "Corpus: $set_name, $files files, $lines lines, $bytes bytes ($tree)"
echo "Rounds: $rounds, each tool once per round in turn, on core 0; medians"
echo
run_rounds "$rounds" "${active[@]}"


declare -A wall
printf '%-11s %9s %9s %10s %9s %6s\n' tool wall_s cpu_s maxrss_MB MB/s status
for name in "${active[@]}"; do
  wall[$name]=$(median 1 "$name")
  cpu=$(median 2 "$name")
  rss=$(median 3 "$name")
  status=$(tail -1 "$work/$name.times" | cut -d' ' -f4)
  awk -v n="$name" -v w="${wall[$name]}" -v c="$cpu" -v r="$rss" -v b="$bytes" \
      -v s="$status" 'BEGIN { printf "%-11s %9.3f %9.3f %10.1f %9.1f %6s\n",
      n, w, c, r / 1024, (w > 0 ? b / w / 1e6 : 0), s }'
done

echo
echo "qvx wall time divided by each tool's (below 1: qvx is faster)"
printf '%-11s' ''
for name in "${active[@]}"; do
  [[ $name == qvx* ]] || printf ' %10s' "$name"
done
echo
for mode in "${active[@]}"; do
  [[ $mode == qvx* ]] || continue
  printf '%-11s' "$mode"
  for name in "${active[@]}"; do
    [[ $name == qvx* ]] && continue
    awk -v a="${wall[$mode]}" -v b="${wall[$name]}" \
      'BEGIN { printf " %10.2f", (b > 0 ? a / b : 0) }'
  done
  echo
done
echo "(qvx exits with 1 after a completed run; outputs are in $work)"

# The sanity check: a full -fcvn run has nothing to complain about.
echo
if [[ $skip == *,qvx-fcvn,* ]]; then
  echo "qvx -fcvn stderr check: skipped"
elif [[ -f $work/qvx-fcvn.stderr ]]; then
  echo "qvx -fcvn stderr check: FAILED, first lines:"
  head -5 "$work/qvx-fcvn.stderr"
  exit 1
else
  echo "qvx -fcvn stderr check: passed (no stderr in $rounds runs)"
fi
