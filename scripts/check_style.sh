#!/usr/bin/env bash
# Fails when a C++ file is not as clang-format (the .clang-format at the
# top) lays it out, or when shellcheck finds anything in a shell script.
# Every C++ file of src/, tests/ and bench/ and every script of scripts/
# and .ci/ is checked.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -d '' cpp < <(find src tests bench -type f \( -name '*.cc' -o -name '*.h' \) -print0 | sort -z)
mapfile -d '' shell < <(find scripts .ci -type f \( -name '*.sh' -o -name run \) -print0 | sort -z)

status=0
clang-format --dry-run --Werror "${cpp[@]}" || status=1
shellcheck "${shell[@]}" || status=1
if [ "$status" = 0 ]; then
  echo "style: ${#cpp[@]} C++ files as clang-format lays them out," \
    "${#shell[@]} scripts clean by shellcheck"
fi
exit "$status"
