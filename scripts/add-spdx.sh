#!/usr/bin/env bash
# Puts the licence's SPDX line at the top of every source file of the repository that lacks it:
# "// SPDX-License-Identifier: GPL-3.0-or-later" in C++ files, "# ..." in CMake files and shell
# scripts (after the "#!" line). A file that has the line in its first three lines is left
# alone, so running it again changes nothing.
# Usage: scripts/add-spdx.sh          adds the line where it is missing, names each file changed
#        scripts/add-spdx.sh --check  changes nothing; names the files without it (exit 1 if any)
set -euo pipefail
cd "$(dirname "$0")/.."
check=""
[ "${1:-}" == "--check" ] && check=1
licence="SPDX-License-Identifier: GPL-3.0-or-later"

# The comment that starts a line in FILE, or nothing for a file that takes no SPDX line.
comment_for() {
    case "$1" in
    *.cpp | *.h) echo "//" ;;
    *CMakeLists.txt | *.cmake | *.sh) echo "#" ;;
    packaging/bash-completion/*) echo "#" ;;
    *) head -c 2 "$1" | grep -q '^#!' && head -n 1 "$1" | grep -Eq '(ba)?sh' && echo "#" ;;
    esac
    return 0
}

missing=0
while IFS= read -r -d '' file; do
    [ -f "$file" ] || continue
    marker=$(comment_for "$file")
    [ -n "$marker" ] || continue
    head -n 3 "$file" | grep -q "SPDX-License-Identifier:" && continue
    missing=$((missing + 1))
    if [ -n "$check" ]; then
        echo "$file"
        continue
    fi
    mode=$(stat -c %a "$file")
    temporary=$(mktemp "$file.XXXXXX")
    if head -c 2 "$file" | grep -q '^#!'; then
        { head -n 1 "$file"; echo "$marker $licence"; tail -n +2 "$file"; } >"$temporary"
    else
        { echo "$marker $licence"; cat "$file"; } >"$temporary"
    fi
    chmod "$mode" "$temporary"
    mv "$temporary" "$file"
    echo "$file"
done < <(git ls-files -z -- ':!fuzz/corpus' ':!samples')

if [ -n "$check" ] && [ "$missing" -gt 0 ]; then
    echo "add-spdx.sh: $missing file(s) without the SPDX line (scripts/add-spdx.sh adds it)" >&2
    exit 1
fi
exit 0
