#!/bin/sh
# Usage: run_fuzz_session.sh FUZZER REPLAY CORPUS WORKDIR
# Runs the fuzzer for a few seconds from the seed corpus.
set -eu
fuzzer=$1 replay=$2 corpus=$3 work=$4
rm -rf "$work"
mkdir -p "$work/new"
"$replay" --dict "$work/records.dict"
exec "$fuzzer" -dict="$work/records.dict" -max_total_time="${FUZZ_SECONDS:-3}" -timeout=10 \
    -rss_limit_mb=2048 -max_len=8192 -print_final_stats=1 -artifact_prefix="$work/" "$work/new" "$corpus"
