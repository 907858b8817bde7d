#!/usr/bin/env bash
# Guards the bytes of the benchmark conversion: converts the 10 MB and the
# 200 MB corpus with the real trelvan, exactly as bench/run_bench.sh does,
# and prints the SHA-256 of every .mab and .log file written (and of the
# inputs, so that a changed corpus is told apart from a changed conversion).
# Compare the printed lines before and after a change that must not change
# any output:
#
#   bash bench/checksums.sh > before.txt
#   ... change ...
#   bash bench/checksums.sh | diff before.txt -
#
# bench/checksums.txt holds the recorded lines of the 10 MB and 200 MB
# corpus; --check compares with it and fails on any difference.
# --sizes "10" restricts the sizes; --keep-output keeps the converted files
# beside the corpus (they are removed after hashing otherwise).
set -euo pipefail
source "$(dirname "$0")/common.sh"

sizes="10 200"
keep_output=0
check=0
while [ $# -gt 0 ]; do
  case $1 in
    --sizes) sizes=$2; shift 2 ;;
    --keep-output) keep_output=1; shift ;;
    --check) check=1; shift ;;
    *) echo "usage: $0 [--sizes \"10 200\"] [--keep-output] [--check]" >&2; exit 2 ;;
  esac
done

bench_build

# The generator must give the same bytes on every machine: it reproduces the
# inputs of the small fixture of the byte-identity test.
small=$(mktemp -d)
trap 'rm -rf "$small"' EXIT
"$BUILD/bench/gen_corpus" --size 0.2 --out "$small"
for f in cat_0001.ald kat_0001.old; do
  if ! cmp -s "$small/$f" "$ROOT/tests/data/bench_small/$f"; then
    echo "gen_corpus no longer reproduces tests/data/bench_small/$f" >&2
    exit 1
  fi
done

sums="$small/sums.txt"
for size in $sizes; do
  dir=$(bench_corpus "$size")
  if ! line=$(bench_convert "$dir"); then
    echo "trelvan failed on the ${size} MB corpus: $line" >&2
    exit 1
  fi
  # The inputs too: a changed input explains a changed output.
  (cd "$CORPUS" && sha256sum "${size}mb"/*.ald "${size}mb"/*.old "${size}mb"/*.mab "${size}mb"/*.log) |
    tee -a "$sums"
  if [ "$keep_output" -eq 0 ]; then rm -f "$dir"/*.mab "$dir"/*.log; fi
done

if [ "$check" -eq 1 ]; then
  expected="$small/expected.txt"
  : >"$expected"
  for size in $sizes; do grep -F "  ${size}mb/" "$ROOT/bench/checksums.txt" >>"$expected" || true; done
  if ! diff "$expected" "$sums" >&2; then
    echo "the outputs differ from bench/checksums.txt" >&2
    exit 1
  fi
  echo "identical to bench/checksums.txt" >&2
fi
