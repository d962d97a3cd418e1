#!/usr/bin/env bash
# The compiler cache never hands out a wrong object: a changed header or flag is a miss, and
# a cache that is corrupt, full or cannot be written still leaves a correct build.
# usage: compiler_cache_test.sh <ccache> <launcher and compiler, as the build runs them>
set -euo pipefail
ccache=$1
shift
compile=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export CCACHE_DIR="$work/cache"

printf '#include "value.hpp"\n#include <cstdio>\nint main() { std::printf("%%d\\n", VALUE + EXTRA); }\n' > main.cpp
fail() { echo "FAIL: $*"; exit 1; }
# Builds main.cpp with `value.hpp` defining VALUE as $1 and -DEXTRA=$2, and checks the result.
build_and_check() {
  echo "#define VALUE $1" > value.hpp
  "${compile[@]}" -DEXTRA="$2" -c main.cpp -o main.o
  "${compile[@]: -1}" main.o -o main
  [ "$(./main)" = "$(($1 + $2))" ] || fail "$3: printed $(./main), not $(($1 + $2))"
}

build_and_check 1 0 "first build"
build_and_check 1 0 "same build again"
hits() { "$ccache" --print-stats | awk '$1 ~ /^(direct|preprocessed)_cache_hit$/ { n += $2 } END { print n + 0 }'; }
[ "$(hits)" -ge 1 ] || fail "the same build again was not taken from the cache"
build_and_check 2 0 "changed header"
build_and_check 2 5 "changed flag"
build_and_check 1 0 "the first header again"

# Every stored file overwritten with garbage.
find "$CCACHE_DIR" -type f ! -name '*.conf' -exec sh -c 'head -c 4096 /dev/urandom > "$1"' _ {} \;
build_and_check 1 0 "corrupt cache"
build_and_check 3 0 "corrupt cache, changed header"

# A cache that holds almost nothing.
export CCACHE_MAXSIZE=1k
build_and_check 4 0 "full cache"
build_and_check 4 1 "full cache, changed flag"
unset CCACHE_MAXSIZE

# A cache folder that cannot be made, whoever runs the test: its parent is a file.
touch "$work/not-a-folder"
export CCACHE_DIR="$work/not-a-folder/cache"
build_and_check 5 0 "unwritable cache"
build_and_check 6 2 "unwritable cache, changed header and flag"
echo "compiler cache: every build correct"
