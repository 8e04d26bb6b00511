#!/usr/bin/env bash
# Runs qvx over every source file of the end-to-end cases together, with
# one worker and with several, and requires the same bytes on standard
# output and standard error and the same exit status.
#
#   parallel_equivalence.sh <qvx binary> <tests/golden directory>
set -u
qvx=$(readlink -f "$1")
golden=$(readlink -f "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$golden" || exit 2
find . -path '*/expected.files' -prune -o -type f \
  \( -name '*.c' -o -name '*.cpp' -o -name '*.cc' -o -name '*.h' -o -name '*.hh' \) \
  -print | LC_ALL=C sort | while IFS= read -r f; do
  mkdir -p "$work/$(dirname "$f")"
  cp "$f" "$work/$f"
done
cd "$work" || exit 2
find . -type f | LC_ALL=C sort > list.txt
# A name that cannot be opened keeps its place among the others.
sed -i '3a ./no/such/file.c' list.txt
mapfile -t files < list.txt

fail=0
for options in "" "-A" "-T" "-facmnv" "-fcvnid" "-lt" "-C" "-w"; do
  for jobs in 1 6; do
    rm -f kv* workfile.dat
    env -i PATH=/usr/bin:/bin TZ=UTC LC_ALL=C QVXJOBS=$jobs \
      "$qvx" $options "${files[@]}" > "out.$jobs" 2> "err.$jobs"
    echo "status $?" >> "err.$jobs"
    sed -i -E -e 's/^(  Version 3\.00   ).*$/\1/' -e 's/kv[0-9]{6}\.[0-9]+/kv/' "out.$jobs"
    if [ "$options" = "-w" ]; then
      tail -n +5 kv* >> "out.$jobs"
    fi
  done
  for stream in out err; do
    if ! cmp -s "$stream.1" "$stream.6"; then
      echo "options '$options': $stream differs between one and six workers"
      diff "$stream.1" "$stream.6" | head -20
      fail=1
    fi
  done
  # The file list takes the same path through the loop.
  env -i PATH=/usr/bin:/bin TZ=UTC LC_ALL=C QVXJOBS=1 "$qvx" $options -F list.txt > f.1 2>&1
  env -i PATH=/usr/bin:/bin TZ=UTC LC_ALL=C QVXJOBS=6 "$qvx" $options -F list.txt > f.6 2>&1
  sed -i -E 's/^(  Version 3\.00   ).*$/\1/; s/kv[0-9]{6}\.[0-9]+/kv/' f.1 f.6
  if ! cmp -s f.1 f.6; then
    echo "options '$options' with -F: output differs between one and six workers"
    fail=1
  fi
done
[ $fail = 0 ] && echo "serial and parallel runs agree over ${#files[@]} files"
exit $fail
