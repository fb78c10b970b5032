#!/bin/sh
# Rebuilds the artwork generator out of tree and rewrites the pictures in assets/.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=${ARTWORK_BUILD_DIR:-/tmp/varo-artwork-build}
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target artwork --parallel
"$build/artwork" "$repo/assets"
