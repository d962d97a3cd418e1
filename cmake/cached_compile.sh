#!/bin/sh
# The compiler launcher of the build: one compile through ccache.
# usage: cached_compile.sh <ccache> <checkout> <compiler> <arguments...>
#
# Paths under the checkout are rewritten relative to the build folder and the folder is left
# out of the key, so that clones at other paths (a developer's and CI's) share the cache; the
# two sloppinesses are the ones precompiled headers need. ccache keys on the compiler, every
# flag and every included file's contents. When ccache itself fails (its folder cannot be made
# or written, say), the compile runs again without it: a broken cache costs time, never the
# build.
ccache=$1
export CCACHE_BASEDIR="$2" CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=pch_defines,time_macros
shift 2
log=$(mktemp 2>/dev/null) || exec "$@"
"$ccache" "$@" 2>"$log"
status=$?
if [ "$status" -ne 0 ] && grep -q '^ccache: error:' "$log"; then
  rm -f "$log"
  exec "$@"
fi
cat "$log" >&2
rm -f "$log"
exit "$status"
