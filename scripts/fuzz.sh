#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under the sanitizers and fuzzes each
# for SECONDS (default 300); LANXI_FUZZ_TARGETS picks some of them. New
# crashes land in fuzz/crashes/ (fuzz/NAME.dict, where there is one, gives a
# target's tokens): add each one to the target's corpus folder
# so that it replays as a test from then on.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-300}"
scripts/setup.sh clang libclang-rt-14-dev
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
mkdir -p fuzz/crashes build/fuzz/corpus
for target in ${LANXI_FUZZ_TARGETS:-extract_fuzz merge_fuzz xlsx_fuzz sheet_scan_fuzz xls_fuzz ods_fuzz numfmt_fuzz ini_fuzz}; do
  corpus_name="${target%_fuzz}"
  work="build/fuzz/corpus/${corpus_name}"
  mkdir -p "$work"
  dictionary=()
  if [ -f "fuzz/${corpus_name}.dict" ]; then dictionary=(-dict="fuzz/${corpus_name}.dict"); fi
  "build/fuzz/fuzz/${target}" "$work" "fuzz/corpus/${corpus_name}" "${dictionary[@]}" \
    -max_total_time="$seconds" -max_len=4096 -artifact_prefix=fuzz/crashes/ -print_final_stats=1
done
