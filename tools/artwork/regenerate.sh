#!/bin/sh
# Builds the artwork generator (the project with -DVARO_BUILD_ARTWORK=ON, no
# front end) out of tree and rewrites the pictures in assets/.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=${ARTWORK_BUILD_DIR:-/tmp/varo-artwork-build}
cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DVARO_BUILD_ARTWORK=ON -DVARO_QT_FRONTEND=OFF >/dev/null
cmake --build "$build" --target artwork --parallel
"$build/tools/artwork/artwork" "$repo/assets"
