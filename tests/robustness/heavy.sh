#!/usr/bin/env bash
# The large inputs, generated on the fly: a file of 1 GiB and one of ten
# million lines. qvx reads in fixed blocks and keeps no line past its
# piece, so its peak memory must not grow with the file: the peak of each
# run stays within a few MiB of the peak for a one-line file.
#
#   heavy.sh <qvx binary> <sanitized: ON or OFF>
#
# Under the sanitizers memory bounds do not apply and everything is slow,
# so the files are a sixteenth of the size and no peak is checked.
set -u
QVX=$(readlink -f "$1")
sanitized=$2
case_name=heavy
. "$(dirname "$0")/lib.sh"

scale=1
case $sanitized in ON | on | 1 | TRUE | true) scale=16 ;; esac
slack_kb=4096

# Runs qvx on the arguments and sets $peak_kb to its peak resident size.
measured() {
  if [ -x /usr/bin/time ]; then
    env -i PATH=/usr/bin:/bin LC_ALL=C /usr/bin/time -f '%M' -o peak \
      "$QVX" "$@" > out 2> err
    st=$?
    peak_kb=$(tail -n 1 peak)
  else
    env -i PATH=/usr/bin:/bin LC_ALL=C "$QVX" "$@" > out 2> err
    st=$?
    peak_kb=
  fi
}

check_peak() {  # check_peak <description>
  if [ "$scale" != 1 ] || [ -z "$peak_kb" ]; then
    return
  fi
  echo "$1: peak $peak_kb KiB (one-line file: $base_kb KiB)"
  if [ "$peak_kb" -gt $((base_kb + slack_kb)) ]; then
    echo "FAIL: $1: peak memory $peak_kb KiB grows with the file"
    fail=1
  fi
}

printf 'x;\n' > small.c
measured -A small.c
base_kb=$peak_kb

# 1 GiB of "int x = 1; // c", 16 bytes a line: every line is code and a
# comment.
lines=$((67108864 / scale))
yes 'int x = 1; // c' | head -n "$lines" > big.c
start=$SECONDS
measured -A big.c
expect_clean "1 GiB file"
expect_file out "$(terse big.c $lines $lines $lines 0 $lines)" "1 GiB file"
check_peak "1 GiB file ($((SECONDS - start)) s)"
rm -f big.c

# Ten million lines of a four-line function: brace lines are not
# effective, so eLoC is half the LoC. The reports of 2.5 million
# functions must not be held in memory.
lines=$((10000000 / scale))
yes 'int f(void)
{
  return 0;
}' | head -n "$lines" > ten.c
start=$SECONDS
measured -A ten.c
expect_clean "ten million lines"
expect_file out "$(terse ten.c $lines $((lines / 2)) 0 0 $lines)" "ten million lines"
check_peak "ten million lines ($((SECONDS - start)) s)"
start=$SECONDS
measured -fcmnvid ten.c
expect_clean "ten million lines, -fcmnvid"
check_peak "ten million lines, -fcmnvid ($((SECONDS - start)) s)"
finish
