#!/bin/sh
# What a solve of a random state costs in memory traffic and in resident memory: the
# simulated L2 misses per solve under cachegrind (a 512 KiB, 8-way L2 of 64-byte lines)
# and the peak resident set of a process that solves. Startup and table loading drop out
# of the misses by running the same process with 0 and with COUNT solves.
#
#     bench/cube-core/solver_cache.sh [COUNT] [BUILD_DIR]
#
# COUNT defaults to 300 (solve costs spread widely: fewer states make an unsteady mean) and BUILD_DIR to build/release, where the driver
# cube_core_solve_states is built (and built first if need be).
set -eu
count=${1:-300}
build=${2:-build/release}
driver=$build/bench/cube-core/cube_core_solve_states
cmake --build "$build" --target cube_core_solve_states >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# The last-level misses of one run, instruction and data ones together, by the names of
# cachegrind's columns.
misses() {
    valgrind --tool=cachegrind --cache-sim=yes --LL=524288,8,64 \
        --cachegrind-out-file="$out/cg.$1" "$driver" "$1" >/dev/null 2>"$out/log.$1"
    awk '/^events:/ { for (i = 2; i <= NF; ++i) column[$i] = i }
         /^summary:/ { print $column["ILmr"] + $column["DLmr"] + $column["DLmw"] }' "$out/cg.$1"
}

base=$(misses 0)
loaded=$(misses "$count")
peak0=$("$driver" 0 | awk '{ print $2 }')
peak=$("$driver" "$count" | awk '{ print $2 }')
awk -v n="$count" -v b="$base" -v l="$loaded" -v p0="$peak0" -v p="$peak" 'BEGIN {
    printf "random states solved:           %d\n", n
    printf "L2 misses, startup and load:    %d\n", b
    printf "L2 misses per solve:            %.0f\n", (l - b) / n
    printf "peak RSS, loaded, no solve:     %.2f MB\n", p0 / 1024
    printf "peak RSS, %d solves:           %.2f MB\n", n, p / 1024
}'
