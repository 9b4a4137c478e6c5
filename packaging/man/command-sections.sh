#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints a help2man include section with every command's own --help, as kivo(1)'s
# "Commands in detail". Usage: command-sections.sh PATH/TO/kivo
set -eu
kivo=$1
commands=$("$kivo" --help | awk '/^Commands:/ { on = 1; next } on && /^  [a-z]/ { print $1 } on && /^$/ { on = 0 }')
[ -n "$commands" ] || { echo "command-sections.sh: no commands in '$kivo --help'" >&2; exit 1; }

echo '[>DESCRIPTION]'
echo '.SS "Commands in detail"'
for command in $commands; do
    "$kivo" "$command" --help | awk '
        function roff(text) {
            gsub(/\\/, "\\e", text)
            if (text ~ /^[.\x27]/) text = "\\&" text
            return text
        }
        function bold(text) { text = roff(text); gsub(/-/, "\\-", text); return "\\fB" text "\\fR" }
        NR == 1 { sub(/^Usage: /, ""); print ".TP"; print bold($0); next }
        /^(Options|Arguments):$/ { if (!list) print ".RS"; list = 1; next }
        /^$/ { next }
        !list { print roff($0); print ".br"; next }
        # An entry: the name, two or more blanks, its text; continued by deeper lines.
        /^  [^ ]/ {
            name = $0; sub(/^  /, "", name); text = name
            sub(/  +.*$/, "", name); sub(/^[^ ]+( [^ ]+)*  +/, "", text)
            if (text == name) text = ""
            skip = (name ~ /^(-h, --help|--help-all)$/)
            if (!skip) { print ".TP"; print bold(name); if (text != "") print roff(text) }
            next
        }
        /^   +[^ ]/ { if (!skip) { sub(/^ +/, ""); print roff($0) } }
        END { if (list) print ".RE" }
    '
done
