#!/usr/bin/env bash
# Fails when a C++ file under src, tests, bench or tools does not follow
# .clang-format; prints what clang-format would change.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -d '' files < <(find src tests bench tools -type f \
  \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [ ${#files[@]} -eq 0 ]; then exit 0; fi
if ! clang-format --dry-run -Werror "${files[@]}"; then
  echo "Files above do not follow .clang-format: run clang-format -i on them." >&2
  exit 1
fi
