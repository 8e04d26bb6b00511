# Helpers of the robustness cases: a scratch directory, a clean
# environment, and checks that report what differed.

fail=0
work=$(mktemp -d)
chmod 755 "$work"
trap 'chmod -R u+rwx "$work" 2>/dev/null; umount "$work/mnt" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work" || exit 2

# Runs qvx as "qvx" with TZ=UTC and LC_ALL=C and the extra NAME=value
# words before "--"; stdout goes to out, stderr to err, the status to $st.
# Standard input is /dev/null unless redirected by the caller.
run() {
  local envs=(PATH=/usr/bin:/bin TZ=UTC LC_ALL=C)
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    envs+=("$1")
    shift
  done
  shift
  env -i "${envs[@]}" bash -c 'exec -a qvx "$0" "$@"' "$QVX" "$@" \
    > "$work/out" 2> "$work/err"
  st=$?
}

check() {  # check <description> <test command...>
  local what=$1
  shift
  if ! "$@"; then
    echo "FAIL: $what"
    fail=1
  fi
}

expect_status() {
  if [ "$st" != "$1" ]; then
    echo "FAIL: $2: status $st, expected $1"
    fail=1
  fi
}

# expect_file <file> <expected text, printf escapes> <description>
expect_file() {
  if ! diff -u <(printf "$2") "$1" > "$work/diff.txt"; then
    echo "FAIL: $3: $1 differs"
    head -c 4000 "$work/diff.txt"
    fail=1
  fi
}

expect_clean() {  # status 1 and nothing on standard error
  expect_status 1 "$1"
  if [ -s err ]; then
    echo "FAIL: $1: unexpected standard error:"
    head -c 2000 err
    fail=1
  fi
}

# The terse line of one file.
terse() {
  printf 'File: %s LoC: %s eLoC: %s Comments: %s Blanks: %s Lines: %s\\n' "$@"
}

finish() {
  [ $fail -eq 0 ] && echo "passed"
  exit $fail
}
