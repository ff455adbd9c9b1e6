#!/usr/bin/env bash
# The class composite with 25 camera photos (4000 x 6000 JPEGs, made once into the
# build folder with examples/make-sample-photos.sh --camera): tiles back after an undo,
# after a change of the tile layout, and a keystroke's engine work while a worker
# prepares the tiles.
#
#   bash bench/composite/run-undo-bench.sh [benchmark options]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${KAVORA_BUILD_DIR:-$root/build}"
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVORA_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target bench_composite >/dev/null
cache="$build/bench-cache/camera-25"
if [ ! -f "$cache/.complete" ]; then
  echo "Making 25 camera-sized photos once into $cache ..." >&2
  KAVORA_BUILD_DIR="$build" bash "$root/examples/make-sample-photos.sh" "$cache" --camera --count 25 >/dev/null
  touch "$cache/.complete"
fi
export QT_QPA_PLATFORM=offscreen
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR="$(mktemp -d)"
  export XDG_RUNTIME_DIR
fi
KAVORA_BENCH_CAMERA_PHOTOS="$cache" exec "$build/bench/composite/bench_composite" \
  --benchmark_filter='TilesBackAfterUndo|TilesAfterTileLayoutChange|KeystrokeWhilePreparing' "$@"
