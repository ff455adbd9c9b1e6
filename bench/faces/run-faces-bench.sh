#!/usr/bin/env bash
# End-to-end cost of framing by the face: a school of CLASSES classes of 25 camera-like
# portraits with a real face (1600 x 2400, every third stored turned with an EXIF tag;
# made once into the build folder, with an index.txt naming each photo's class as its
# homeroom), drawn by one kavora-render school run with the bundled class composite
# template, one page per class, all with --auto-orient (--jobs: the machine's cores):
#   - plain: without --face-align,
#   - cold:  with --face-align and an empty face cache (a fresh XDG_CACHE_HOME each run),
#   - warm:  with --face-align again, the faces known from an earlier run.
#
#   bash bench/faces/run-faces-bench.sh [CLASSES] [RUNS]     (defaults 4 and 3)
#
# Prints the medians of RUNS runs of each (in turns, after one warm-up run) as seconds
# per page, wall clock and processor time (user + system, which other work on a shared
# machine distorts less), and the ratios to plain (goals: cold <= 1.5, warm <= 1.05).
# Detection per photo on the reduced decode is bench_faces (FacesBench.cpp).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${KAVORA_BUILD_DIR:-$root/build}"
classes="${1:-4}"
runs="${2:-3}"
per_class=25
# shellcheck source=bench/common/bench-env.sh
source "$root/bench/common/bench-env.sh"
cmake -S "$root" -B "$build" -DKAVORA_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target bench_faces_photos >/dev/null
template=":/examples/ClassComposite.KvLayout"

photos="$build/bench-cache/faces-1600x2400"
if [ ! -f "$photos/.complete-$classes" ]; then
  echo "Making $classes classes of $per_class portraits once into $photos ..." >&2
  rm -rf "$photos"
  for ((c = 1; c <= classes; c++)); do
    "$build/bench/faces/bench_faces_photos" "$photos/$(printf 'Class%02d' "$c")" --count "$per_class" \
      --seed "$c" --tagged
  done
  touch "$photos/.complete-$classes"
fi
# The school's data: Volume, Image folder, Image file name, Grade, Last name, First
# name, Homeroom and six empty columns, one row per photo (Firstname_Lastname.jpg).
index="$photos/index.txt"
for class in "$photos"/Class*; do
  for photo in "$class"/*.jpg; do
    base="$(basename "$photo" .jpg)"
    printf 'Bench\t%s\t%s\t4\t%s\t%s\t%s\t\t\t\t\t\t\r\n' "$(basename "$class")" "$(basename "$photo")" \
      "${base#*_}" "${base%%_*}" "$(basename "$class")"
  done
done >"$index"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
warm_cache="$work/warm-cache"

school() {
  rm -rf "$work/out"
  "$tool" school "$template" --index "$index" --out-dir "$work/out" --auto-orient "$@"
}
plain() { XDG_CACHE_HOME="$work/plain-cache" school; }
cold() {
  rm -rf "$work/cold-cache"
  XDG_CACHE_HOME="$work/cold-cache" school --face-align
}
warm() { XDG_CACHE_HOME="$warm_cache" school --face-align; }

names=(plain cold warm)
declare -A wall cpu
for name in "${names[@]}"; do
  seconds "$name" >/dev/null # warm-up: files in the page cache, programs loaded, faces of warm known
  wall[$name]=""
  cpu[$name]=""
done
for ((r = 1; r <= runs; r++)); do
  for name in "${names[@]}"; do
    read -r w c < <(seconds "$name")
    wall[$name]+="$w "
    cpu[$name]+="$c "
  done
done
declare -A medw medc
for name in "${names[@]}"; do
  medw[$name]=$(tr ' ' '\n' <<<"${wall[$name]}" | grep . | median)
  medc[$name]=$(tr ' ' '\n' <<<"${cpu[$name]}" | grep . | median)
done
per_page() { awk -v a="$1" -v n="$classes" 'BEGIN { printf "%.3f", a / n }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "$classes classes x $per_class portraits of 1600 x 2400, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)," \
  "median of $runs runs; seconds per page:"
for name in "${names[@]}"; do
  printf '  %-6s %7s wall %7s CPU   (%sx wall, %sx CPU of plain)\n' "$name" "$(per_page "${medw[$name]}")" \
    "$(per_page "${medc[$name]}")" "$(ratio "${medw[$name]}" "${medw[plain]}")" "$(ratio "${medc[$name]}" "${medc[plain]}")"
done
echo "  goals: cold <= 1.5x, warm <= 1.05x"
