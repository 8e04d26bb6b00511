#!/usr/bin/env bash
# Runs one end-to-end case of the real binary and compares what it printed,
# its exit status and the files it wrote with the expected files of the case.
#
#   run_case.sh <qvx binary> <case directory>
#
# A case directory holds:
#   args             the arguments, one per line (may be absent: no argument)
#   env              optional NAME=value lines added to a clean environment
#   stdin            optional standard input (else /dev/null)
#   setup.sh         optional script run in the work directory before qvx
#   mask.sed         optional extra sed script applied to every output
#   expected.stdout  expected standard output (after masking)
#   expected.stderr  expected standard error (absent means empty)
#   expected.status  expected exit status (absent means 1)
#   expected.files/  files the run must leave, by path relative to the work
#                    directory; a name "kv<date>" stands for the dated work file
#   NOTES            how the expected lines were worked out
# Every other file is input and is copied with its modification time set to
# 2026-01-02 03:04:05 UTC.
set -u
qvx=$(readlink -f "$1")
case_dir=$(readlink -f "$2")
work=$(mktemp -d)
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT

cp -R "$case_dir/." "$work/"
cd "$work" || exit 2
rm -rf expected.stdout expected.stderr expected.status expected.files NOTES
find . -mindepth 1 -exec touch -h -d '2026-01-02 03:04:05 UTC' {} +

envs=(PATH=/usr/bin:/bin TZ=UTC LC_ALL=C)
if [ -f "$case_dir/env" ]; then
  while IFS= read -r line || [ -n "$line" ]; do
    [ -n "$line" ] && envs+=("$line")
  done < "$case_dir/env"
fi
args=()
if [ -f "$case_dir/args" ]; then
  while IFS= read -r line || [ -n "$line" ]; do
    args+=("$line")
  done < "$case_dir/args"
fi
rm -f args env mask.sed
if [ -f "$case_dir/setup.sh" ]; then
  env -i "${envs[@]}" QVX="$qvx" bash ./setup.sh || { echo "setup.sh failed"; exit 1; }
  rm -f setup.sh
fi
input=/dev/null
[ -f "$case_dir/stdin" ] && input="$case_dir/stdin"

env -i "${envs[@]}" bash -c 'exec -a qvx "$0" "$@"' "$qvx" "${args[@]}" \
  < "$input" > "$work/.out" 2> "$work/.err"
status=$?

# Masks what varies between runs: the banner clock, the benchmark figures,
# the dated work-file name and the work-file creation time.
mask() {
  sed -E -e 's/^(  Version 3\.00   ).*$/\1<clock>/' \
         -e 's/kv[0-9]{6}\.[0-9]+/kv<date>/g' "$1" |
  awk '
    /^  Process Timer$/ || /^  Time For Processing  :/ { skip = 1; print "  <benchmark figures>"; next }
    skip && /Characters Parsed\/s$/ { skip = 0; next }
    skip { next }
    { print }' |
  if [ -f "$case_dir/mask.sed" ]; then sed -E -f "$case_dir/mask.sed"; else cat; fi
}

fail=0
compare() { # expected-file actual-file label
  if ! diff -u --label "expected $3" --label "actual $3" "$1" <(mask "$2"); then
    fail=1
  fi
}
compare "$case_dir/expected.stdout" "$work/.out" stdout
if [ -f "$case_dir/expected.stderr" ]; then
  compare "$case_dir/expected.stderr" "$work/.err" stderr
else
  compare /dev/null "$work/.err" stderr
fi
want=1
[ -f "$case_dir/expected.status" ] && want=$(tr -d ' \n' < "$case_dir/expected.status")
if [ "$status" != "$want" ]; then
  echo "exit status: expected $want, got $status"
  fail=1
fi
if [ -d "$case_dir/expected.files" ]; then
  while IFS= read -r rel; do
    actual="$work/$rel"
    if [[ "$rel" == *"kv<date>"* ]]; then
      pattern=${rel//kv<date>/kv[0-9][0-9][0-9][0-9][0-9]*.[0-9]*}
      actual=$(compgen -G "$work/$pattern" | head -n 1)
    fi
    if [ -z "$actual" ] || [ ! -f "$actual" ]; then
      echo "missing file: $rel"
      fail=1
    else
      compare "$case_dir/expected.files/$rel" "$actual" "$rel"
    fi
  done < <(cd "$case_dir/expected.files" && find . -type f | sed 's|^\./||' | sort)
fi
exit $fail
