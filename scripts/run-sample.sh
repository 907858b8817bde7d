#!/usr/bin/env bash
# Builds trelvan and runs it on the bundled sample catalogue the way a user
# starts it: without an argument, in the program's own directory, which
# holds the export files. The .mab and .log files are left in sample-run/.
# The program waits for a key at the end; without a terminal it ends at once
# with status 20.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target trelvan

rm -rf sample-run
mkdir sample-run
cp samples/* sample-run/
cp build/trelvan sample-run/
cd sample-run
status=0
./trelvan || status=$?
echo "trelvan ended with status $status"
echo "Output and logs: $(pwd)"
ls -l
exit "$status"
