#!/usr/bin/env bash
# End-to-end timing of a whole school: 10 classes of 25 camera-like photos of 1600 x 2400
# (made once into the build folder with a portrait index), drawn with the bundled class
# composite template
#   - by kavora-render school --jobs 2 (one page per class, two pages at a time),
#   - by one kavora-render composite call per class, one after the other (the same pages),
#   - and the floor: decoding the photos alone at the size the tiles need (djpeg -scale
#     1/2, two at a time on our two cores).
#
#   bash bench/school/run-school-bench.sh [RUNS]     (default 3)
#
# Prints the median of RUNS runs of each (in turns, after one warm-up run) as seconds per
# page - wall clock, and processor time (user + system of all processes) over the two
# cores, which other work on a shared machine distorts less - school against the floor
# (goal <= 1.3), and the peak resident memory of each tool run summed over its processes.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${KAVORA_BUILD_DIR:-$root/build}"
runs="${1:-3}"
# shellcheck source=bench/common/bench-env.sh
source "$root/bench/common/bench-env.sh"
template=":/examples/ClassComposite.KvLayout"
classes=10
per_class=25
pages=$classes

school="$build/bench-cache/school-1600x2400"
if [ ! -f "$school/.complete" ]; then
  echo "Making $classes classes of $per_class photos once into $school ..." >&2
  rm -rf "$school"
  mkdir -p "$school"
  index="$school/index.txt"
  : >"$index"
  for ((c = 1; c <= classes; c++)); do
    class=$(printf 'Class%02d' "$c")
    KAVORA_BUILD_DIR="$build" bash "$root/examples/make-sample-photos.sh" "$school/$class" --camera \
      --size 1600x2400 --count "$per_class" --seed "$c" >/dev/null
    for photo in "$school/$class"/*.jpg; do
      name="$(basename "$photo" .jpg)"
      printf 'Bench\t%s\t%s\t%s\t%s\t%s\t%s\r\n' "$class" "$name.jpg" "$c" "${name#*_}" "${name%%_*}" "$class" \
        >>"$index"
    done
  done
  touch "$school/.complete"
fi
mapfile -t photos < <(find "$school" -name '*.jpg' | sort)
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

school_jobs2() {
  "$tool" school "$template" --index "$school/index.txt" --out-dir "$work/school" --jobs 2
}
composite_each() {
  local class
  for class in "$school"/Class*; do
    "$tool" composite "$template" --photos "$class" --out "$work/$(basename "$class").jpg"
  done
}
floor() {
  printf '%s\n' "${photos[@]}" | xargs -P 2 -n 1 djpeg -scale 1/2 -outfile /dev/null
}

# "WALL CPU" seconds of a command (CPU: user + system of it and its children).
seconds() {
  local TIMEFORMAT='%R %U %S' failed=0
  { time "$@" >/dev/null 2>"$work/err" || failed=1; } 2>"$work/time"
  if [ "$failed" -ne 0 ]; then
    echo "$* failed:" >&2
    cat "$work/err" >&2
    exit 1
  fi
  awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' "$work/time"
}
# The largest sum of resident memory over a command's processes (it runs in a session of
# its own, sampled every 20 ms), in MB.
peak_mb() {
  setsid "$@" >/dev/null 2>&1 &
  local pid=$! peak=0 sum
  while kill -0 "$pid" 2>/dev/null; do
    sum=$(ps -o rss= -s "$pid" 2>/dev/null | awk '{ s += $1 } END { print s + 0 }')
    [ "$sum" -gt "$peak" ] && peak=$sum
    sleep 0.02
  done
  wait "$pid"
  echo $((peak / 1024))
}

names=(school_jobs2 composite_each floor)
declare -A wall cpu
for name in "${names[@]}"; do
  seconds "$name" >/dev/null # warm-up: files in the page cache, programs loaded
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
rss_school=$(peak_mb "$tool" school "$template" --index "$school/index.txt" --out-dir "$work/school" --jobs 2)
rss_composite=$(peak_mb "$tool" composite "$template" --photos "$school/Class01" --out "$work/one.jpg")
mb=$(du -cm "${photos[@]}" | tail -1 | cut -f1)

# Seconds per page; processor time shared by the two cores.
per_page() { awk -v a="$1" -v n="$pages" -v k="${2:-1}" 'BEGIN { printf "%.2f", a / n / k }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "$classes classes x $per_class photos of 1600 x 2400 ($mb MB), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)," \
  "median of $runs runs; seconds per page, wall clock and CPU / 2:"
row() {
  printf '  %-44s %6s wall %6s CPU/2  %s\n' "$1" "$(per_page "${medw[$2]}")" "$(per_page "${medc[$2]}" 2)" "$3"
}
row "kavora-render school --jobs 2" school_jobs2 "peak $rss_school MB"
row "kavora-render composite, one class at a time" composite_each "peak $rss_composite MB (one call)"
row "floor: djpeg -scale 1/2, 2 at a time" floor ""
echo "  school against the floor (goal <= 1.3): $(ratio "${medw[school_jobs2]}" "${medw[floor]}")x wall," \
  "$(ratio "${medc[school_jobs2]}" "${medc[floor]}")x CPU"
echo "  school against one composite at a time: $(ratio "${medw[composite_each]}" "${medw[school_jobs2]}")x faster"
echo "  school, all runs (wall): ${wall[school_jobs2]}"
