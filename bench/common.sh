# Shared by bench/run_bench.sh and bench/checksums.sh (sourced, not run).
# Builds the release binaries into build-bench/, generates corpora under
# bench/corpus/<size>mb/ and converts a corpus with the real trelvan in a
# pseudo-terminal.

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD="$ROOT/build-bench"
CORPUS="$ROOT/bench/corpus"

bench_build() {
  bash "$ROOT/scripts/deps.sh"
  mkdir -p "$BUILD"
  local log="$BUILD/bench_build.log"
  if ! { cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
               -DTRELVAN_BENCH=ON -DTRELVAN_TESTS=OFF &&
         cmake --build "$BUILD" -j "$(nproc)" --target trelvan gen_corpus floor_copy pty_run
       } >"$log" 2>&1; then
    cat "$log" >&2
    echo "build failed (log: $log)" >&2
    return 1
  fi
}

# bench_corpus SIZE_MB: prints the corpus directory, generating it when its
# MANIFEST (written last) is missing.
bench_corpus() {
  local dir="$CORPUS/$1mb"
  if [ ! -f "$dir/MANIFEST" ]; then
    mkdir -p "$dir"
    "$BUILD/bench/gen_corpus" --size "$1" --out "$dir" >&2
  fi
  echo "$dir"
}

# bench_inputs DIR: the input files of a corpus, in MANIFEST order.
bench_inputs() { awk '{print $1}' "$1/MANIFEST"; }

# bench_convert DIR: converts every input of DIR in one run of trelvan,
# started without an argument as "./trelvan" in DIR (so that DIR is its own
# directory and it converts cat_*.ald, then kat_*.old, writing the .mab and
# .log files beside them), in a 25 x 80 xterm with a UTF-8 locale. The
# closing key prompt is answered. Prints the line of pty_run (wall_s=,
# maxrss_kb=, ...); fails when trelvan did not end with status 0 after its
# prompt.
bench_convert() {
  local dir=$1
  rm -f "$dir"/*.mab "$dir"/*.log
  "$BUILD/bench/pty_run" --cwd "$dir" --argv0 ./trelvan \
      --env LANG=C.UTF-8 --env LC_ALL=C.UTF-8 --timeout 7200 \
      -- "$BUILD/trelvan"
}

# field NAME LINE: the value of NAME=... in a pty_run line.
field() { sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p" <<<"$2"; }
