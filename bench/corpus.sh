# Sourced by compare.sh, parallel.sh and ceiling.sh: their common options,
# the Linux 6.1 sources, extracted once, and the lists of the files to run
# on.

# Reads the options the benchmarks share: --full, --rounds N, --qvx PATH,
# -h and CACHE_DIR, and those named by the keys of the associative array
# `extra` (each takes a value, stored there over its default). Sets full,
# rounds, qvx (checked, absolute) and cache; $1 is the script's name.
corpus_options() {
  local name=$1
  shift
  full=0
  rounds=5
  qvx=$repo/build/release/qvx
  cache=${XDG_CACHE_HOME:-$HOME/.cache}/qvx-bench
  while (($#)); do
    case $1 in
      --full) full=1 ;;
      --rounds) rounds=$2; shift ;;
      --qvx) qvx=$2; shift ;;
      -h|--help) sed -n '2,/^set /{/^#/p}' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
      -*)
        if [[ -z ${extra[$1]+set} ]]; then
          echo "$name: unknown option $1" >&2
          exit 2
        fi
        extra[$1]=$2
        shift
        ;;
      *) cache=$1 ;;
    esac
    shift
  done
  qvx=$(realpath "$qvx")
  if [[ ! -x $qvx ]]; then
    echo "$name: no qvx at $qvx; run cmake --workflow --preset release" >&2
    exit 2
  fi
  if ! [[ $rounds =~ ^[1-9][0-9]*$ ]]; then
    echo "$name: --rounds needs a positive number" >&2
    exit 2
  fi
}

# The processors this process may use, in the order of its affinity list:
# sets the array cpus.
corpus_cpus() {
  local ranges range c
  cpus=()
  IFS=, read -ra ranges < <(taskset -cp $$ | sed 's/.*: //')
  for range in "${ranges[@]}"; do
    if [[ $range == *-* ]]; then
      for ((c = ${range%-*}; c <= ${range#*-}; ++c)); do cpus+=($c); done
    else
      cpus+=($range)
    fi
  done
}

# Checks that extra[--jobs] is a list of positive numbers separated by
# commas; $1 is the script's name.
corpus_check_jobs() {
  if ! [[ ${extra[--jobs]} =~ ^[1-9][0-9]*(,[1-9][0-9]*)*$ ]]; then
    echo "$1: --jobs needs positive numbers separated by commas" >&2
    exit 2
  fi
}

# Installs, from Debian, the sources, GNU time and the commands named in the
# arguments that are missing.
corpus_install() {
  local missing=() tool
  [[ -f /usr/src/linux-source-6.1.tar.xz ]] || missing+=(linux-source-6.1)
  [[ -x /usr/bin/time ]] || missing+=(time)
  for tool in "$@"; do
    command -v "$tool" >/dev/null || missing+=("$tool")
  done
  if ((${#missing[@]})); then
    echo "Installing ${missing[*]}" >&2
    apt-get update -q >&2
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" >&2
  fi
}

# Extracts the sources into $cache once and builds the lists of the set
# chosen by $full, paths relative to the tree: newline-separated ($list) for
# qvx and most peers, NUL-separated ($list.0) for wc. A tree of hard links to
# the same files ($mirror) serves sloccount, which takes only directories.
# Sets tree, set_name, list, mirror, files, lines and bytes.
corpus_prepare() {
  local tarball=/usr/src/linux-source-6.1.tar.xz roots
  mkdir -p "$cache"
  tree=$cache/linux-source-6.1
  if [[ ! -f $tree/.qvx-extracted ]]; then
    echo "Extracting $tarball into $cache" >&2
    rm -rf "$tree"
    tar -xJf "$tarball" -C "$cache"
    touch "$tree/.qvx-extracted"
  fi
  if ((full)); then
    set_name=full
    roots=(.)
  else
    set_name=subset
    roots=(kernel mm fs net)
  fi
  list=$cache/$set_name.list
  mirror=$cache/$set_name.mirror
  if [[ ! -f $list || ! -d $mirror ]]; then
    echo "Listing the files of $set_name" >&2
    (cd "$tree" && find "${roots[@]}" -type f \( -name '*.c' -o -name '*.h' \) |
      sed 's|^\./||' | LC_ALL=C sort) >"$list.tmp"
    rm -rf "$mirror"
    mkdir -p "$mirror"
    (cd "$tree" && xargs -a "$list.tmp" cp -l --parents -t "$mirror")
    mv "$list.tmp" "$list"
  fi
  tr '\n' '\0' <"$list" >"$list.0.$$"
  mv "$list.0.$$" "$list.0"
  files=$(wc -l <"$list")
  read -r lines bytes _ < <(cd "$tree" && wc -lc --files0-from="$list.0" | tail -1)
}

# Reads every file once so that no run pays for the first read.
corpus_warm() {
  (cd "$tree" && xargs -0 -a "$list.0" cat >/dev/null)
}

# Calls run_one NAME for each name after the round count, once per round in
# turn, showing the progress on a terminal.
run_rounds() {
  local rounds=$1 round name
  shift
  for ((round = 1; round <= rounds; ++round)); do
    for name in "$@"; do
      if [[ -t 2 ]]; then
        printf '\rround %d/%d: %-12s' "$round" "$rounds" "$name" >&2
      fi
      run_one "$name"
    done
  done
  if [[ -t 2 ]]; then
    printf '\r%40s\r' '' >&2
  fi
}

# The median of column $1 of the times recorded in $work/$2.times.
median() {
  cut -d' ' -f"$1" "$work/$2.times" | sort -g |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
