#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the number handling's fuzzer for a bounded time, starting from the
# seed corpus in the repository. New inputs go to a scratch corpus in the
# build tree, so the repository is never written to. libFuzzer exits with a
# failure status on any crash, sanitizer report or disagreement with the
# reference, and leaves the input that caused it under artifacts/.
#
#     run_fuzzer.sh FUZZER SEED_DIR WORK_DIR [SECONDS]
set -euo pipefail

fuzzer="$1"
seeds="$2"
work="$3"
seconds="${4:-60}"

rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" "$seeds"
