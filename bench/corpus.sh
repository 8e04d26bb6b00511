# Sourced by compare.sh and parallel.sh: the Linux 6.1 sources, extracted
# once, and the lists of the files to run on.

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
