#!/usr/bin/env bash
# Formats the C++ sources with the project's .clang-format, or with --check
# lists the files that are not formatted and fails.
#
#   scripts/format.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."
# The inputs of the end-to-end cases are fixtures, kept byte for byte.
mapfile -t files < <(git ls-files '*.cc' '*.h' ':!tests/golden' ':!tests/robustness')
if [ "${1:-}" = "--check" ]; then
  bad=0
  for f in "${files[@]}"; do
    if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
      echo "not formatted: $f"
      bad=1
    fi
  done
  exit $bad
fi
clang-format -i "${files[@]}"
