#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each of them for the
# given number of seconds, all at once, from the seed corpus in
# fuzz/corpus/<target>/.
#
#   scripts/fuzz.sh <seconds> [target...]
#
# The build goes to $QVX_FUZZ_BUILD (default build/fuzz). The corpus grown
# by a run is kept in <build>/corpus/<target>/ so the seeds in the
# repository stay small; crash, leak and timeout inputs land in
# <build>/artifacts/<target>/ and the log of each target in
# <build>/logs/<target>.log. The status is 1 when any target found
# something: replay a finding with <build>/fuzz/fuzz_<target> <input>.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: $0 <seconds> [target...]" >&2
  exit 2
fi
seconds=$1
shift
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(analyse line_reader line_classes file_list work_reader options)
fi
build=${QVX_FUZZ_BUILD:-build/fuzz}
# Absolute paths: a target may change its working directory.
mkdir -p "$build"
build=$(cd "$build" && pwd)
seeds=$(pwd)/fuzz/corpus

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DQVX_FUZZ=ON -DQVX_TESTS=OFF -DQVX_WERROR=OFF \
  >/dev/null
cmake --build "$build" --target "${targets[@]/#/fuzz_}"

pids=()
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  artifacts=$build/artifacts/$target
  mkdir -p "$corpus" "$artifacts" "$build/logs"
  "$build/fuzz/fuzz_$target" "$corpus" "$seeds/$target" \
    -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
    -max_len=16384 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" >"$build/logs/$target.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    result=clean
  else
    result="FOUND SOMETHING (see $build/logs/$target.log)"
    status=1
  fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' \
    "$build/logs/$target.log" | grep -o '[0-9]*$' || true)
  echo "fuzz_$target: ${runs:-?} runs in ${seconds}s: $result"
done
exit $status
