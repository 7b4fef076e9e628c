#!/usr/bin/env bash
# Runs every fuzz target for a fixed time from the seed corpus, a few at a time.
#   fuzz/run.sh BUILD_DIR [SECONDS]
# New inputs go to BUILD_DIR/fuzz-work/<target>/corpus, findings to .../findings;
# the seeds in the repository are only read. Exits non-zero on any finding.
set -euo pipefail

build=$(realpath "${1:?usage: fuzz/run.sh BUILD_DIR [SECONDS]}")
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
targets=()
for t in "$build"/fuzz/*_fuzz; do [[ -x $t ]] && targets+=("$(basename "$t")"); done
((${#targets[@]})) || { echo "no fuzz targets in $build/fuzz"; exit 1; }
parallel=$(( $(nproc) < ${#targets[@]} ? $(nproc) : ${#targets[@]} ))

run_one() {
    local name=$1 seeds=${1%_fuzz}
    local work=$build/fuzz-work/$name dict=()
    mkdir -p "$work/corpus" "$work/findings"
    case $name in session_fuzz | line_reader_fuzz) dict=(-dict="$here/protocol.dict") ;; esac
    if "$build/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$work/findings/" "${dict[@]}" \
        "$work/corpus" "$here/corpus/$seeds" >"$work/log" 2>&1; then
        echo "$name: $(grep -m1 -o 'Done [0-9]* runs in [0-9]* second(s)' "$work/log"), no finding"
    else
        echo "$name: FINDING, see $work/log and $work/findings/"
        tail -n 30 "$work/log"
        return 1
    fi
}
export -f run_one
export build seconds here

printf '%s\n' "${targets[@]}" | xargs -P "$parallel" -I{} bash -c 'run_one {}'
