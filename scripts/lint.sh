#!/usr/bin/env bash
# Runs clang-tidy 14 with the checked-in .clang-tidy over the project's own sources, using the
# compile commands of the test build (build-test). Prints each finding in our files once and
# exits non-zero when there is any; prints nothing when clean. Findings inside system headers
# (Qt, GoogleTest) and build directories are not ours and are left out.
#
#   scripts/lint.sh                  every source of the project
#   scripts/lint.sh FILE|DIR|REGEX…  only the sources given, under the folders given, or whose
#                                    path (relative to the repository) matches a regex
#
# A full run takes about six minutes on eight cores, so ./test.sh leaves it out.
set -euo pipefail
here=$PWD
cd "$(dirname "$0")/.."
root=$(pwd -P)

scripts/deps.sh clang-tidy-14
if [ ! -f build-test/compile_commands.json ]; then
    cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVARNIC_SANITIZE=ON >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Our folders; build directories, moc output and anything outside the repository are skipped.
folders='app graph locations model monitor platform protocol service transfer tools tests'

# Chooses the translation units and writes one anchored regex per file for run-clang-tidy.
python3 - "$root" "$here" "$folders" "$@" >"$work/files" <<'EOF'
import json, os, re, sys

root, here, folders, wanted = sys.argv[1], sys.argv[2], sys.argv[3].split(), sys.argv[4:]
with open(os.path.join(root, "build-test", "compile_commands.json")) as f:
    entries = json.load(f)

ours = set()
for e in entries:
    path = os.path.realpath(os.path.join(e["directory"], e["file"]))
    rel = os.path.relpath(path, root)
    if rel.split(os.sep)[0] in folders and "_autogen" not in rel:
        ours.add(rel)

chosen = set() if wanted else set(ours)
for arg in wanted:
    target = os.path.realpath(os.path.join(here, arg))
    if os.path.exists(target):
        rel = os.path.relpath(target, root)
        hits = {f for f in ours if f == rel or rel == "." or f.startswith(rel + os.sep)}
    else:
        pattern = re.compile(arg)
        hits = {f for f in ours if pattern.search(f)}
    if not hits:
        sys.exit(f"lint: no compiled source of the project matches '{arg}' (headers are checked "
                 "through the sources that include them)")
    chosen |= hits

for rel in sorted(chosen):
    print("^" + re.escape(os.path.join(root, rel)) + "$")
EOF

mapfile -t files <"$work/files"
[ ${#files[@]} -gt 0 ] || exit 0
status=0
run-clang-tidy-14 -quiet -p build-test -j "$(nproc)" "${files[@]}" >"$work/out" 2>"$work/err" || status=$?

# Groups the output into diagnostics (a warning or error line with its notes and excerpts),
# keeps those located in our files, and prints each once.
python3 - "$root" "$folders" "$work/out" "$work/err" "$status" <<'EOF'
import os, re, sys

root, folders, out_path, err_path, status = sys.argv[1], sys.argv[2].split(), sys.argv[3], sys.argv[4], int(sys.argv[5])
ansi = re.compile(r"\x1b\[[0-9;]*m")
head = re.compile(r"^(?P<file>[^\s:][^:]*):(?P<line>\d+):(?P<col>\d+): (?P<kind>warning|error): ")
noise = re.compile(r"^(\S*clang-tidy\S* |\d+ warnings? (and \d+ errors? )?generated\.|Suppressed \d+ warnings"
                   r"|Use -header-filter=|Use -system-headers)")

def lines(path):
    with open(path, errors="replace") as f:
        return [ansi.sub("", l.rstrip("\n")) for l in f]

def is_ours(path):
    rel = os.path.relpath(os.path.realpath(path), root)
    return not rel.startswith("..") and rel.split(os.sep)[0] in folders and "_autogen" not in rel

blocks = {}  # first line -> (sort key, whole diagnostic)
current = None
for line in lines(out_path):
    m = head.match(line)
    if m:
        current = None
        if is_ours(m["file"]) or m["kind"] == "error":
            key = (os.path.relpath(m["file"], root), int(m["line"]), int(m["col"]), line)
            if line not in blocks:
                current = blocks[line] = (key, [])
    elif noise.match(line):
        current = None
        continue
    if current is not None:
        current[1].append(line.replace(root + "/", ""))

# clang-tidy's own complaints (a file that failed to parse, a broken configuration).
trouble = [l for l in lines(err_path) if l and not noise.match(l)]

for _, text in sorted(blocks.values()):
    print("\n".join(text).rstrip())
for l in trouble:
    print(l, file=sys.stderr)
if blocks:
    print(f"lint: {len(blocks)} finding(s)", file=sys.stderr)
if status != 0 and not blocks and not trouble:
    print(f"lint: run-clang-tidy failed (status {status})", file=sys.stderr)
sys.exit(1 if blocks or status != 0 else 0)
EOF
