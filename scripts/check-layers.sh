#!/usr/bin/env bash
# Fails when a project include points up or sideways between the source folders.
#
# The folders are layers, lowest first:
#   platform < model < protocol < locations < monitor < graph, service, transfer < app
# A file may include files of its own folder and of any folder below it. The three tool
# folders share a layer and never include one another. The controller simulator (tools/) is
# written apart from the program and includes nothing of it; tests may include anything.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(git ls-files -co --exclude-standard -- '*.cpp' '*.h' | grep -vE '^(tests|build[^/]*)/' |
    while read -r f; do [ -f "$f" ] && echo "$f"; done)
[ ${#files[@]} -gt 0 ] || exit 0

# grep prints "file:line:#include "folder/name.h""; awk judges each include.
grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^"]+"' "${files[@]}" | awk '
BEGIN {
    split("platform model protocol locations monitor graph service transfer app", names, " ")
    split("0 1 2 3 4 5 5 5 6", ranks, " ")
    for (i in names) rank[names[i]] = ranks[i]
    status = 0
}
{
    file = $0; sub(/:.*/, "", file)
    rest = substr($0, length(file) + 2)
    number = rest; sub(/:.*/, "", number)
    target = rest; sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
    folder = file; sub(/\/.*/, "", folder)
    if (index(target, "/") == 0) next # a file beside this one
    to = target; sub(/\/.*/, "", to)
    if (folder == "tools") {
        if (to != "tools") { printf "%s:%s: the simulator includes %s from the program\n", file, number, target > "/dev/stderr"; status = 1 }
        next
    }
    if (!(to in rank) || !(folder in rank) || to == folder) next
    if (rank[to] >= rank[folder]) {
        printf "%s:%s: %s/ includes %s, which is not below it\n", file, number, folder, target > "/dev/stderr"
        status = 1
    }
}
END {
    if (status) print "Includes must point down: platform < model < protocol < locations < monitor < graph, service, transfer < app" > "/dev/stderr"
    exit status
}'
