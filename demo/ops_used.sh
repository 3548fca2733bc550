#!/bin/sh
# Lists the script operations the demo's scripts use, by family, with the
# script files that use each, and counts them against the whole language
# (common/script_op_list.h). Usage: demo/ops_used.sh [DEMO_FOLDER]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
demo=${1:-$here}
list="$here/../common/script_op_list.h"
# mnemonic family, one a line, in code order
grep -o 'X(-\{0,1\}[0-9]*, [a-z_]*, [a-z]*' "$list" | sed 's/X([^,]*, //; s/,//' |
while read -r op family; do
    # an operation is used when a line of a script starts with it
    files=$(grep -l -E "^[[:space:]]*(\S+:)?[[:space:]]*$op([[:space:]]|$)" "$demo"/scripts/*.zs 2>/dev/null |
        xargs -r -n1 basename | tr '\n' ' ')
    if [ -n "$files" ]; then echo "$family $op used $files"; else echo "$family $op unused"; fi
done | sort -s -k1,1 | awk '
    { total[$1]++; if ($3 == "used") { used[$1]++; print } }
    END { for (f in total) printf "%s: %d of %d used\n", f, used[f], total[f] }'
