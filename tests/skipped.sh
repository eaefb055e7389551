#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Names each test that CTest's last run skipped, with the reason it gave:
# Qt Test's first SKIP line, or else the first line the test printed.
#   tests/skipped.sh <build folder> <file holding that run's CTest output>
set -euo pipefail
build="$1"
summary="$2"
log="$build/Testing/Temporary/LastTest.log"
sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$summary" | while read -r name; do
  reason=$(awk -v name="$name" '
    /^[0-9]+\/[0-9]+ Test: / { current = substr($0, index($0, ": ") + 2); next }
    current != name { next }
    $0 == "Output:" { inside = 1; getline; next }
    $0 == "<end of output>" { inside = 0 }
    !inside || /^\*\*\*\*\*\*\*\*\* |^Config: |^PASS / { next }
    /^SKIP +: / && skip == "" { skip = $0; sub(/^SKIP +: [^ (]*(\([^)]*\))? ?/, "", skip) }
    first == "" { first = $0 }
    END { print (skip != "" ? skip : first) }' "$log")
  echo "skipped: $name: ${reason#skipped: }"
done
