#!/usr/bin/env bash
# Cost of a recovery copy of the class composite with 25 camera photos: taking it on the
# interface thread against writing it on the worker (bench_recovery), with the photos
# made once into the build folder (shared with run-composite-bench.sh).
#
#   bash bench/recovery/run-recovery-bench.sh [BENCHMARK OPTIONS...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${KAVORA_BUILD_DIR:-$root/build}"
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVORA_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target bench_recovery >/dev/null
export QT_QPA_PLATFORM=offscreen
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR="$(mktemp -d)"
  export XDG_RUNTIME_DIR
fi

cache="$build/bench-cache/photos-4000x6000"
if [ ! -f "$cache/.complete" ]; then
  echo "Making 30 camera-sized photos once into $cache ..." >&2
  KAVORA_BUILD_DIR="$build" bash "$root/examples/make-sample-photos.sh" "$cache" --camera --count 30 >/dev/null
  touch "$cache/.complete"
fi
KAVORA_BENCH_PHOTOS="$cache" "$build/bench/recovery/bench_recovery" "$@"
