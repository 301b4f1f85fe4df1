#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang in build-fuzz and runs each for a given
# time, seeded from the test fixtures (tests/support/fixtures). The corpus grows in
# build-fuzz/corpus/<target>; a finding (crash-*, leak-*, timeout-*, oom-*) is written to
# build-fuzz/findings/<target> and makes the script fail. Leaks are judged with the suite's
# suppressions (tests/lsan.supp). Not part of ./test.sh.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]   SECONDS per target (60 by default); all targets
#                                           when none is named
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
all=(screen_file_fuzz project_file_fuzz symbol_files_fuzz id_file_fuzz error_texts_fuzz frames_fuzz
    driver_replies_fuzz)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")

scripts/deps.sh clang libclang-rt-14-dev
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DVARNIC_FUZZ=ON \
    -DVARNIC_BUILD_TESTS=OFF >/dev/null
cmake --build build-fuzz -j"${FUZZ_JOBS:-4}" --target "${targets[@]}" | { grep -vE '^\[[0-9]+/[0-9]+\]' || true; }
test "${PIPESTATUS[0]}" -eq 0

fixtures=tests/support/fixtures
# Seeds of one target: the fixture files its reader takes, or frames wrapped in its input form.
seed() {
    local target=$1 dir=$2
    case $target in
    screen_file_fuzz) cp "$fixtures"/*.vsn "$dir"/ ;;
    project_file_fuzz) cp "$fixtures"/*.prj "$dir"/ ;;
    id_file_fuzz) cp "$fixtures"/*.ids "$dir"/ ;;
    error_texts_fuzz) cp "$fixtures"/*.erc "$dir"/ ;;
    frames_fuzz) cp "$fixtures"/frames/*.bin "$dir"/ ;;
    symbol_files_fuzz | driver_replies_fuzz)
        python3 - "$target" "$fixtures" "$dir" <<'PY'
import glob, os, sys
target, fixtures, out = sys.argv[1:]
if target == "symbol_files_fuzz":
    # The first byte chooses the reader: 0 ATMega map, 1 XMega map, 2 NEC list.
    for path in glob.glob(os.path.join(fixtures, "*.map")) + glob.glob(os.path.join(fixtures, "*.MAP")):
        kind = 1 if "xmega" in os.path.basename(path) else 0
        open(os.path.join(out, os.path.basename(path)), "wb").write(bytes([kind]) + open(path, "rb").read())
    for path in glob.glob(os.path.join(fixtures, "*.lst")):
        open(os.path.join(out, os.path.basename(path)), "wb").write(b"\x02" + open(path, "rb").read())
else:
    # The protocol, then a poll tick and the frame arriving, twice, then the watchdog.
    for path in glob.glob(os.path.join(fixtures, "frames", "*.bin")):
        frame = open(path, "rb").read()
        feed = b"\x04\x00" + bytes([len(frame) - 1]) + frame
        for protocol in range(3):
            name = "%d_%s" % (protocol, os.path.basename(path))
            open(os.path.join(out, name), "wb").write(bytes([protocol]) + feed + feed + b"\x05\x04")
PY
        ;;
    esac
}

export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
status=0
for target in "${targets[@]}"; do
    corpus=build-fuzz/corpus/$target
    findings=build-fuzz/findings/$target
    mkdir -p "$corpus" "$findings"
    seeds=$(mktemp -d)
    seed "$target" "$seeds"
    echo "== $target: ${seconds} s"
    if ! build-fuzz/tests/fuzz/"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
        -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "$seeds" \
        >"build-fuzz/findings/$target.log" 2>&1; then
        echo "   finding in $findings (log: build-fuzz/findings/$target.log)"
        status=1
    fi
    grep -E '^stat::(number_of_executed_units|new_units_added)|^#[0-9]+.*DONE' "build-fuzz/findings/$target.log" |
        sed 's/^/   /' || true
    rm -rf "$seeds"
done
exit $status
