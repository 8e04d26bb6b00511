#!/usr/bin/env bash
# End-to-end cases of bad input: whatever qvx is given, it finishes, says
# what it could not do, goes on where it should, and never reports a
# failure as success.
#
#   robustness.sh <qvx binary> <case>
#
# Expected lines are worked out from the documented behaviour; the
# comment above each case shows how.
set -u
QVX=$(readlink -f "$1")
case_name=$2
. "$(dirname "$0")/lib.sh"

# NUL bytes, bytes from 0x80 and lone CRs. Line 1 is "int a;": the NUL
# hides the comment opener behind it, so no comment swallows the rest.
# Line 2 is code ('=' is visible), line 3 "y = 2;\r" code, line 4 blank,
# line 5 holds only 0xFF and stays blank, line 6 "z;" has no line end.
case_binary() {
  printf 'int a;\0/*\n\x80\xfe\xff = 1;\ny = 2;\r\r\n\n\xff\nz;' > bin.c
  run -- -A bin.c
  expect_clean "binary -A"
  expect_file out "$(terse bin.c 4 4 0 2 6)" "binary -A"
  for options in "" -facmnvid -t -C -p -d -Tn; do
    run -- $options bin.c
    expect_clean "binary $options"
  done
}

# An empty file: zero lines, and both file percentages are 0, below the
# minimum of 10.
case_empty_file() {
  : > empty.c
  run -- -An empty.c
  expect_clean "empty -An"
  expect_file out "\n    NOTICE: File comment line percentage, 0.0%% is less than 10%% \n\n    NOTICE: File white space percentage, 0.0%% is less than 10%% \n$(terse empty.c 0 0 0 0 0)" "empty -An"
  for options in "" -facmnvid -p; do
    run -- $options empty.c
    expect_clean "empty $options"
  done
}

# A line of 10 MiB: 10485760 = 20520 * 511 + 40, so 20520 pieces of 511
# and a last one of 40 and its line end, each a line of code.
case_long_line() {
  { head -c 10485760 /dev/zero | tr '\0' x; echo; } > long.c
  run -- -A long.c
  expect_clean "long line -A"
  expect_file out "$(terse long.c 20521 20521 0 0 20521)" "long line -A"
  run -- -facmnvid long.c
  expect_clean "long line -facmnvid"
}

# A block comment and a string left open at the end of the file. The
# comment opened on line 2 never closes, so it counts nothing and lines 2
# and 3 are neither blank nor code. In the string the empty line 2 is
# blank and line 3 is code. Two files, so a total line.
case_open_at_end() {
  printf 'int a;\n/* open\nstill\n' > comment.c
  printf 'char *s = "abc\n\nx\n' > string.c
  printf "char c = '\\\\" > char.c
  run -- -A comment.c string.c
  expect_clean "open at end -A"
  expect_file out "$(terse comment.c 1 1 0 0 3)$(terse string.c 2 2 0 1 3)$(terse Total 3 3 0 1 6)" "open at end -A"
  for options in "" -facmnvid -t -C -d; do
    run -- $options comment.c string.c char.c
    expect_clean "open at end $options"
  done
}

# 100,000 nested braces, one a line: every line is a lone brace, so eLoC
# is 0. The same nesting on single lines of 100,000 braces and then
# parentheses: 100000 = 195 * 511 + 355, so 196 pieces a line.
case_deep_nesting() {
  { yes '{' | head -n 100000; yes '}' | head -n 100000; } > braces.c
  run -- -A braces.c
  expect_clean "braces -A"
  expect_file out "$(terse braces.c 200000 0 0 0 200000)" "braces -A"
  for c in '{' '}' '(' ')'; do
    yes "$c" | head -n 100000 | tr -d '\n'
    echo
  done > one_line.c
  run -- -A one_line.c
  expect_clean "one-line nesting -A"
  expect_file out "$(terse one_line.c 784 784 0 0 784)" "one-line nesting -A"
  for options in -facmnvid -t -C -d; do
    run -- $options braces.c one_line.c
    expect_clean "nesting $options"
  done
}

# A name of 10,000 characters before '(': the first line is 10010
# characters, 19 pieces of 511 and one of 301 and its line end; then a
# lone '{' and a lone '}'.
case_long_name() {
  { printf 'int '; head -c 10000 /dev/zero | tr '\0' a; printf '(void)\n{\n}\n'; } > name.c
  run -- -A name.c
  expect_clean "long name -A"
  expect_file out "$(terse name.c 22 20 0 0 22)" "long name -A"
  for options in -fcnvid -t -l; do
    run -- $options name.c
    expect_clean "long name $options"
  done
}

# A directory named as an input file cannot be opened and is skipped; a
# FIFO, /dev/null and /dev/stdin are read as they come.
case_special_inputs() {
  mkdir dir
  printf 'x;\n' > a.c
  run -- -A dir a.c
  expect_status 1 "directory input"
  expect_file err "\n  Problem opening input file: dir\n  Is a directory\n\n" "directory input"
  expect_file out "$(terse a.c 1 1 0 0 1)$(terse Total 1 1 0 0 1)" "directory input"

  run -- -A -F dir
  expect_status 255 "directory as file list"
  expect_file err "  Cannot open the specified file: dir\n  Is a directory\n\n" "directory as file list"

  mkfifo pipe
  (printf 'a;\n\nb;\n' > pipe &)
  run -- -A pipe /dev/null
  expect_clean "fifo and /dev/null"
  expect_file out "$(terse pipe 2 2 0 1 3)$(terse /dev/null 0 0 0 0 0)$(terse Total 2 2 0 1 3)" "fifo and /dev/null"

  printf 'c;\n' | { run -- -A /dev/stdin; }
  expect_clean "/dev/stdin"
  expect_file out "$(terse /dev/stdin 1 1 0 0 1)" "/dev/stdin"
}

# Files and directories that cannot be read, as a user whom the modes
# keep out (root reads everything, so the run drops to nobody).
as_user() {
  if [ "$(id -u)" = 0 ]; then
    setpriv --reuid=65534 --regid=65534 --clear-groups "$@"
  else
    "$@"
  fi
}
case_unreadable() {
  if [ "$(id -u)" = 0 ] && ! command -v setpriv > /dev/null; then
    echo "skipped: running as root without setpriv"
    return
  fi
  mkdir -p tree/sub
  printf 'x;\n' > tree/a.c
  printf 'y;\n' > tree/c.c
  printf 'z;\n' > tree/sub/b.c
  chmod 000 tree/c.c tree/sub
  as_user env -i PATH=/usr/bin:/bin LC_ALL=C "$QVX" -A tree/c.c tree/a.c > out 2> err
  st=$?
  expect_status 1 "unreadable file"
  expect_file err "\n  Problem opening input file: tree/c.c\n  Permission denied\n\n" "unreadable file"
  expect_file out "$(terse tree/a.c 1 1 0 0 1)$(terse Total 1 1 0 0 1)" "unreadable file"
  # The walk reports the directory it cannot open and goes on; the file it
  # cannot read is listed and then reported when opened.
  as_user env -i PATH=/usr/bin:/bin LC_ALL=C "$QVX" -A -r c tree > out 2> err
  st=$?
  expect_status 1 "unreadable tree"
  expect_file err "  Open Error: Permission denied : tree/sub/\n  Read Error: Permission denied : tree/sub\n\n  Problem opening input file: tree/c.c\n  Permission denied\n\n" "unreadable tree"
  expect_file out "$(terse tree/a.c 1 1 0 0 1)$(terse Total 1 1 0 0 1)" "unreadable tree"
}

# Link loops are not walked again; a link named like a source file is
# still listed, and then found to be a directory.
case_link_loops() {
  mkdir -p src/sub
  printf 'x;\n' > src/a.c
  printf 'y;\n' > src/sub/b.c
  ln -s .. src/sub/up
  ln -s . src/x.c
  ln -s ../sub src/sub/again
  run -- -A -r c src
  expect_status 1 "link loops"
  expect_file err "\n  Problem opening input file: src/x.c\n  Is a directory\n\n" "link loops"
  expect_file out "$(terse src/a.c 1 1 0 0 1)$(terse src/sub/b.c 1 1 0 0 1)$(terse Total 2 2 0 0 2)" "link loops"
}

# A tree 300 directories deep, and the same walk with too few file
# descriptors for it: the walk says where it stopped and goes on.
case_deep_tree() {
  local path=deep
  mkdir deep
  printf 'x;\n' > deep/a.c
  (cd deep && for i in $(seq 300); do mkdir d && cd d || exit 1; done && printf 'y;\n' > b.c)
  for i in $(seq 300); do path=$path/d; done
  run -- -A -r c deep
  expect_clean "deep tree"
  expect_file out "$(terse deep/a.c 1 1 0 0 1)$(terse "$path/b.c" 1 1 0 0 1)$(terse Total 2 2 0 0 2)" "deep tree"
  (ulimit -n 64 && run -- -A -r c deep && echo "$st" > status)
  st=$(cat status)
  expect_status 1 "deep tree, few descriptors"
  check "deep tree, few descriptors: the walk says where it stopped" \
    grep -q '^  Open Error: Too many open files : deep/d/' err
  check "deep tree, few descriptors: the file above is analysed" \
    grep -qx "File: deep/a.c LoC: 1 eLoC: 1 Comments: 0 Blanks: 0 Lines: 1" out
}

# Paths of thousands of characters: one of about 3000 works; one beyond
# the system's limit is reported and skipped; the walk reaches it.
case_long_paths() {
  local part short long
  part=$(head -c 250 /dev/zero | tr '\0' n)
  short=lp
  for i in $(seq 12); do short=$short/$part; done
  mkdir -p "$short"
  printf 'x;\n' > "$short/a.c"
  long=$short
  (cd "$short" && for i in $(seq 8); do mkdir "$part" && cd "$part" || exit 1; done && printf 'y;\n' > b.c)
  for i in $(seq 8); do long=$long/$part; done
  run -- -A "$short/a.c" "$long/b.c"
  expect_status 1 "long paths"
  expect_file out "$(terse "$short/a.c" 1 1 0 0 1)$(terse Total 1 1 0 0 1)" "long paths"
  expect_file err "\n  Problem opening input file: $long/b.c\n  File name too long\n\n" "long paths"
  run -- -A -r c lp
  expect_status 1 "long paths walked"
  expect_file err "\n  Problem opening input file: $long/b.c\n  File name too long\n\n" "long paths walked"
}

# Texts of 100,000 characters: the listing title (longer than the line
# unless -L makes room) and the key string, which no piece of a line can
# hold, so its notice is raised, after the two percentage notices of
# "x;" (no comment, no blank). Option arguments are joined to their
# letter, or the first-file rule would take them as files.
case_long_texts() {
  local title
  title=$(head -c 100000 /dev/zero | tr '\0' T)
  printf 'x;\n' > a.c
  run -- -p "-H$title" a.c
  expect_status 1 "long title"
  expect_file out "\n  Error: The Specified header length (100000) exceeds\n         the available line length (72). \n         Header: $title\n" "long title"
  run -- -p -L100000 "-H$title" a.c
  expect_clean "long title, long lines"
  # Below the top margin of one line, centred over 100000 columns: the
  # left margin of 5 and (100000 - 100000 + 1) / 2 = 0 blanks more.
  check "long title, long lines: the title line" \
    test "$(sed -n 2p out)" = "     $title"
  run QVXKEYSTR="$title" -- -An a.c
  expect_clean "long key string"
  expect_file out "\n    NOTICE: File comment line percentage, 0.0%% is less than 10%% \n\n    NOTICE: File white space percentage, 0.0%% is less than 10%% \n\n    NOTICE: File does not contain the key string specified in the\n            environment variable QVXKEYSTR.\n            Key String: $title\n\n$(terse a.c 1 1 0 0 1)" "long key string"
  run QVXKEYSTR="$title" -- -h
  expect_clean "long key string, help"
}

# Numbers far outside the 32-bit range saturate; empty values keep the
# defaults, except QVXKEYSTR, which set but empty is found in every line.
# "x;" has 0 % comment lines and 0 % white space.
case_numbers_and_empty_values() {
  printf 'x;\n' > a.c
  : > empty.c
  run QVXCOMMENT=99999999999 QVXWHITE=-99999999999 QVXNOTICE=99999999999 -- -An a.c
  expect_clean "huge environment numbers"
  expect_file out "\n    NOTICE: File comment line percentage, 0.0%% is less than 2147483647%% \n\n    NOTICE: File white space percentage, 0.0%% is less than 10%% \n$(terse a.c 1 1 0 0 1)" "huge environment numbers"
  # INT_MIN as the selection word keeps only bit 31: no notice.
  run QVXNOTICE=-99999999999 -- -An a.c
  expect_clean "negative notice word"
  expect_file out "$(terse a.c 1 1 0 0 1)" "negative notice word"
  run QVXNOTICE= QVXCOMMENT= QVXWHITE= QVXLINES= QVXKEYSTR= -- -An a.c empty.c
  expect_clean "empty values"
  expect_file out "\n    NOTICE: File comment line percentage, 0.0%% is less than 10%% \n\n    NOTICE: File white space percentage, 0.0%% is less than 10%% \n$(terse a.c 1 1 0 0 1)\n    NOTICE: File comment line percentage, 0.0%% is less than 10%% \n\n    NOTICE: File white space percentage, 0.0%% is less than 10%% \n\n    NOTICE: File does not contain the key string specified in the\n            environment variable QVXKEYSTR.\n            Key String: \n\n$(terse empty.c 0 0 0 0 0)$(terse Total 1 1 0 0 1)" "empty values"
  for options in "-B 99999999999 -M -99999999999 -P -99999999999 -L -99999999999" \
                 "-B -1 -M 0 -P 10 -L 20" "-L -H"; do
    run -- -p $options a.c
    expect_clean "listing $options"
  done
  run QVXLINES=99999999999 -- -fn a.c
  expect_clean "huge function limit"
  run -- -A -F ''
  expect_status 255 "empty file list name"
  expect_file err "  Cannot open the specified file: \n  No such file or directory\n\n" "empty file list name"
}

# A work file whose name has a blank cannot be read back as one record:
# reading stops there and keeps what came before. Damaged work files end
# the reading without a message.
case_work_files() {
  printf 'x;\n' > 'my file.c'
  printf 'y;\n' > b.c
  run -- -w b.c 'my file.c'
  expect_clean "work file with a blank in a name"
  cp workfile.dat latest
  run -- -x workfile.dat latest
  expect_clean "reading back a name with a blank"
  check "the record before the blank is read" \
    grep -qx '  Equ        0        0        0        0        0         0 b.c' out
  check "the name with a blank is not" bash -c '! grep -q "my" out'
  local header='Quovexa Work File\nDO NOT EDIT - This is a Generated File\n3.00\n'
  printf "${header}1767323045\na.c 1 2 3 4 5 6 7\nb.c 1 2 x 4 5 6 7\nc.c 1 2 3 4 5 6 7\n" > bad_field
  printf "${header}" > no_time
  printf "${header}1767323045\na.c 1 2 3\n" > cut_short
  printf "${header}1767323045\na.c 99999999999999999999999 2 3 4 5 6 7\n" > huge
  printf 'Quovexa\0Work\nx\0\n' > nul
  : > empty
  head -c 100000 /dev/urandom > random
  for damaged in bad_field no_time cut_short huge nul empty random; do
    run -- -x "$damaged" latest
    expect_clean "damaged work file $damaged"
    run -- -x latest "$damaged"
    expect_clean "damaged work file $damaged as the latest"
  done
}

# A full disk, for real: a small tmpfs (needs root; skipped otherwise).
# Filled up, the work file cannot be written: reported once, no
# "Completed" line, the old baseline kept, status 2. With room for the
# dated file only, the copy to workfile.dat fails: the "Completed" line
# stays, the "Copied" line goes, status 2.
case_full_disk() {
  mkdir mnt
  if ! mount -t tmpfs -o size=64k tmpfs mnt 2> /dev/null; then
    echo "skipped: cannot mount a tmpfs here"
    return
  fi
  printf 'x;\n' > a.c
  local name
  cd mnt
  printf 'old\n' > workfile.dat
  cat /dev/zero > fill 2> /dev/null
  run -- -A -w ../a.c
  name=$(sed -n 's/^  Creating a Work Analysis File: //p' "$work/out")
  expect_status 2 "full disk"
  expect_file "$work/out" "  Creating a Work Analysis File: $name\n\n$(terse ../a.c 1 1 0 0 1)" "full disk"
  expect_file "$work/err" "\n  Write File Error: $name - No space left on device\n" "full disk"
  expect_file workfile.dat "old\n" "full disk keeps the baseline"
  rm -f fill workfile.dat "$name"
  # One page left: the dated file (header only, under -A) takes it.
  head -c $((15 * 4096)) /dev/zero > fill
  run -- -A -w ../a.c
  expect_status 2 "full disk at the copy"
  expect_file "$work/out" "  Creating a Work Analysis File: $name\n\n$(terse ../a.c 1 1 0 0 1)\n  Completed Work Analysis File: $name\n" "full disk at the copy"
  expect_file "$work/err" "  Error: Failed to write the file workfile.dat  No space left on device\n" "full disk at the copy"
  cd ..
  umount mnt
}

# Standard output that cannot be written, whatever is printed.
case_output_full() {
  printf 'x;\n' > a.c
  printf 'Quovexa Work File\nDO NOT EDIT - This is a Generated File\n3.00\n1767323045\na.c 1 2 3 4 5 6 7\n' > w1
  local message="\n  Error: Failed to write the report: No space left on device\n"
  local what
  for what in "-v a.c" "-A a.c" "-facmnvid a.c" "-h" "" "-f" "-Z" "-q" "-p a.c" \
              "-x w1 w1" "-R -r c ." "-F missing"; do
    env -i PATH=/usr/bin:/bin TZ=UTC LC_ALL=C bash -c 'exec -a qvx "$0" "$@"' \
      "$QVX" $what < /dev/null > /dev/full 2> err
    st=$?
    expect_status 2 "report to a full device: qvx $what"
    if [ "$what" = "-Z" ]; then
      expect_file err "qvx: invalid option -- 'Z'\n$message" "qvx -Z to a full device"
    else
      expect_file err "$message" "report to a full device: qvx $what"
    fi
  done
  # No work file is copied after a report that failed.
  env -i PATH=/usr/bin:/bin TZ=UTC LC_ALL=C "$QVX" -w a.c > /dev/full 2> err
  st=$?
  expect_status 2 "work run to a full device"
  check "work run to a full device copies no work file" test ! -e workfile.dat
  # With standard error unwritable too, the status still tells.
  env -i PATH=/usr/bin:/bin "$QVX" -v a.c > /dev/full 2> /dev/full
  st=$?
  expect_status 2 "report and messages to a full device"
}

if ! declare -F "case_$case_name" > /dev/null; then
  echo "no case $case_name"
  exit 2
fi
"case_$case_name"
finish
