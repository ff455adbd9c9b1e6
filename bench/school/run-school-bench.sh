#!/usr/bin/env bash
# End-to-end timing of a whole school against the floor of decoding its photos: 10 classes
# of 25 camera-like photos (sensor noise, JPEG quality 90, 1600 x 2400; made once into the
# build folder with a portrait index), drawn with the bundled school template
#   - by kavora-render school --jobs 2 against the two-core floor: djpeg at 1/4 (the scale
#     the tiles need on an A4 page of 25) of every photo, two at a time;
#   - by kavora-render school --jobs 1 against the one-core floor: the same, one at a time.
#
#   bash bench/school/run-school-bench.sh [RUNS]     (default 5)
#
# Each pair runs side by side in turns (tool, floor, tool, floor ...) after one warm-up,
# so a machine that slows down in between slows both; the ratio is taken pair by pair and
# the median printed, for wall clock and for processor time (user + system of every
# process). Goals: --jobs 2 within 1.25 x the floor; --jobs 1 keeps to one core (processor
# over wall time near 1); the peak resident memory of all processes of --jobs 2 together
# under 300 MB.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${KAVORA_BUILD_DIR:-$root/build}"
runs="${1:-5}"
# shellcheck source=bench/common/bench-env.sh
source "$root/bench/common/bench-env.sh"
template=":/examples/SchoolComposite.KvLayout"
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

school_jobs() {
  "$tool" school "$template" --index "$school/index.txt" --out-dir "$work/school$1" --jobs "$1" \
    --set "School=Bench School"
}
floor() {
  printf '%s\n' "${photos[@]}" | xargs -P "$1" -n 1 djpeg -scale 1/4 -outfile /dev/null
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

# Runs "school_jobs N" and "floor N" in turns; prints the medians: tool wall, tool CPU,
# floor wall, floor CPU, wall ratio, CPU ratio (the ratios pair by pair).
paired() {
  local n=$1 r tw tc fw fc
  local -a walls=() cpus=() fwalls=() fcpus=() wr=() cr=()
  seconds school_jobs "$n" >/dev/null
  seconds floor "$n" >/dev/null
  for ((r = 1; r <= runs; r++)); do
    read -r tw tc < <(seconds school_jobs "$n")
    read -r fw fc < <(seconds floor "$n")
    walls+=("$tw") cpus+=("$tc") fwalls+=("$fw") fcpus+=("$fc")
    wr+=("$(awk -v a="$tw" -v b="$fw" 'BEGIN { print a / b }')")
    cr+=("$(awk -v a="$tc" -v b="$fc" 'BEGIN { print a / b }')")
  done
  local m
  for m in walls cpus fwalls fcpus wr cr; do
    local -n values=$m
    printf '%s\n' "${values[@]}" | median
  done | tr '\n' ' '
  echo
}

per_page() { awk -v a="$1" -v n="$pages" 'BEGIN { printf "%.3f", a / n }'; }
mb=$(du -cm "${photos[@]}" | tail -1 | cut -f1)
echo "$classes classes x $per_class photos of 1600 x 2400 ($mb MB, camera-like), $(nproc) cores," \
  "load $(cut -d' ' -f1-3 /proc/loadavg), median of $runs paired runs; seconds per page:"
read -r w2 c2 fw2 fc2 wr2 cr2 < <(paired 2)
rss2=$(peak_mb "$tool" school "$template" --index "$school/index.txt" --out-dir "$work/peak" --jobs 2 \
  --set "School=Bench School")
printf '  %-40s %6s wall %6s CPU  peak %s MB (all processes)\n' "kavora-render school --jobs 2" \
  "$(per_page "$w2")" "$(per_page "$c2")" "$rss2"
printf '  %-40s %6s wall %6s CPU\n' "floor: djpeg -scale 1/4, 2 at a time" "$(per_page "$fw2")" "$(per_page "$fc2")"
printf '  --jobs 2 against the floor: %.2fx wall (goal <= 1.25), %.2fx CPU\n' "$wr2" "$cr2"
read -r w1 c1 fw1 fc1 wr1 cr1 < <(paired 1)
printf '  %-40s %6s wall %6s CPU  %.2f cores busy\n' "kavora-render school --jobs 1" "$(per_page "$w1")" \
  "$(per_page "$c1")" "$(awk -v c="$c1" -v w="$w1" 'BEGIN { print c / w }')"
printf '  %-40s %6s wall %6s CPU\n' "floor: djpeg -scale 1/4, 1 at a time" "$(per_page "$fw1")" "$(per_page "$fc1")"
printf '  --jobs 1 against the floor: %.2fx wall, %.2fx CPU\n' "$wr1" "$cr1"
