#!/usr/bin/env bash
# The throughput benchmark. Builds the release binaries into build-bench/,
# generates the deterministic corpus under bench/corpus/ when it is missing,
# and for every size:
#   1. converts the corpus with the real trelvan in a pseudo-terminal, as a
#      user would: started without an argument in the corpus directory, the
#      console on and the progress shown, the closing key answered;
#   2. runs the floor program floor_copy on the same input files (read,
#      split at CR LF and NUL, write every piece back with CR LF);
# then prints one table: MB/s, records/s, peak resident memory, wall time,
# and the ratio of trelvan's time to the floor program's.
#
#   bash bench/run_bench.sh                      # 10 MB and 200 MB
#   bash bench/run_bench.sh --sizes "10 200 1000"
#   bash bench/run_bench.sh --quick              # 10 MB only (CI)
#   bash bench/run_bench.sh --repeat 9           # fastest of 9 runs each
#
# Each program runs --repeat times (5 unless given), the two alternating,
# and the fastest run of each counts (peak memory: the largest): on a
# shared machine a run is slowed by other work, never sped up.
# Options: --keep-output keeps the .mab and .log files beside the corpus
# (they are removed after measuring otherwise); --keep-corpus keeps corpora
# of 1000 MB and more, which are removed after measuring otherwise.
# 1 MB = 1000000 bytes. Records are input lines.
set -euo pipefail
source "$(dirname "$0")/common.sh"

sizes="10 200"
repeat=5
keep_output=0
keep_corpus=0
while [ $# -gt 0 ]; do
  case $1 in
    --sizes) sizes=$2; shift 2 ;;
    --quick) sizes="10"; shift ;;
    --repeat) repeat=$2; shift 2 ;;
    --keep-output) keep_output=1; shift ;;
    --keep-corpus) keep_corpus=1; shift ;;
    *) echo "usage: $0 [--sizes \"10 200 1000\"] [--quick] [--repeat N] [--keep-output] [--keep-corpus]" >&2
       exit 2 ;;
  esac
done

bench_build

# faster BEST LINE: of two pty_run lines, the one with the shorter wall
# time, carrying the larger peak memory of the two ("" counts as none).
faster() {
  if [ -z "$1" ]; then echo "$2"; return; fi
  awk -v a="$1" -v b="$2" 'function get(line, name,   m) {
      if (match(line, name "=[^ ]*")) return substr(line, RSTART + length(name) + 1, RLENGTH - length(name) - 1)
      return 0
    }
    BEGIN {
      best = (get(b, "wall_s") + 0 < get(a, "wall_s") + 0) ? b : a
      other = (best == a) ? b : a
      rss = get(best, "maxrss_kb") + 0; o = get(other, "maxrss_kb") + 0
      if (o > rss) sub("maxrss_kb=[^ ]*", "maxrss_kb=" o, best)
      print best
    }'
}

rows=()
for size in $sizes; do
  dir=$(bench_corpus "$size")
  bytes=$(awk '{s += $2} END {print s}' "$dir/MANIFEST")
  records=$(awk '{s += $3} END {print s}' "$dir/MANIFEST")
  # Both programs read from the page cache.
  for f in $(bench_inputs "$dir"); do cat "$dir/$f" >/dev/null; done

  best_t=""
  best_f=""
  for run in $(seq 1 "$repeat"); do
    echo "== ${size} MB: trelvan (run $run of $repeat)" >&2
    if ! tline=$(bench_convert "$dir"); then
      echo "trelvan failed on the ${size} MB corpus: $tline" >&2
      exit 1
    fi
    best_t=$(faster "$best_t" "$tline")

    echo "== ${size} MB: floor_copy (run $run of $repeat)" >&2
    floor_wall=0
    floor_cpu=0
    floor_rss=0
    for f in $(bench_inputs "$dir"); do
      fline=$("$BUILD/bench/pty_run" --plain -- "$BUILD/bench/floor_copy" "$dir/$f" "$dir/$f.floor")
      rm -f "$dir/$f.floor"
      floor_wall=$(awk -v a="$floor_wall" -v b="$(field wall_s "$fline")" 'BEGIN {print a + b}')
      floor_cpu=$(awk -v a="$floor_cpu" -v b="$(field user_s "$fline")" -v c="$(field sys_s "$fline")" \
                  'BEGIN {print a + b + c}')
      rss=$(field maxrss_kb "$fline")
      if [ "$rss" -gt "$floor_rss" ]; then floor_rss=$rss; fi
    done
    best_f=$(faster "$best_f" "wall_s=$floor_wall user_s=$floor_cpu sys_s=0 maxrss_kb=$floor_rss")
  done
  tline=$best_t
  floor_wall=$(field wall_s "$best_f")
  floor_cpu=$(field user_s "$best_f")
  floor_rss=$(field maxrss_kb "$best_f")

  if [ "$keep_output" -eq 0 ]; then rm -f "$dir"/*.mab "$dir"/*.log; fi
  if [ "$keep_corpus" -eq 0 ] && [ "$size" -ge 1000 ]; then rm -rf "$dir"; fi

  tcpu=$(awk -v b="$(field user_s "$tline")" -v c="$(field sys_s "$tline")" 'BEGIN {print b + c}')
  rows+=("$size $bytes $records $(field wall_s "$tline") $tcpu $(field maxrss_kb "$tline") $floor_wall $floor_cpu $floor_rss")
done

echo
printf '%-8s %-8s %9s %11s %8s %8s %8s %7s %7s\n' \
  "size" "program" "MB/s" "records/s" "RSS MB" "time s" "cpu s" "ratio" "cpu r."
for row in "${rows[@]}"; do
  read -r size bytes records tw tc tr fw fc fr <<<"$row"
  awk -v size="$size" -v bytes="$bytes" -v rec="$records" -v tw="$tw" -v tc="$tc" -v tr="$tr" \
      -v fw="$fw" -v fc="$fc" -v fr="$fr" 'BEGIN {
    fmt = "%-8s %-8s %9.1f %11.0f %8.1f %8.2f %8.2f %7s %7s\n"
    printf fmt, size " MB", "trelvan", bytes / 1e6 / tw, rec / tw, tr / 1024, tw, tc,
           sprintf("%.2f", tw / fw), (fc > 0 ? sprintf("%.2f", tc / fc) : "-")
    printf fmt, "", "floor", bytes / 1e6 / fw, rec / fw, fr / 1024, fw, fc, "1.00", "1.00"
  }'
done
echo "MB/s, records/s and ratio use the wall time of the fastest of $repeat runs; ratio = trelvan's"
echo "wall time / floor_copy's in this run; cpu r. = the same for user + system CPU time."
