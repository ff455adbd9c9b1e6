#!/usr/bin/env bash
# End-to-end timing of a class composite of 30 camera photos (4000 x 6000 JPEGs of
# about 8 MB, made once into the build folder): kavora-render composite against
# ImageMagick's montage (with the size hint), libvips (thumbnails, then arrayjoin) and
# the floor of decoding alone, two at a time on our two cores: djpeg at 1/8 (the scale
# the tiles print at on an A4 page of 30) and at 1/4.
#
#   bash bench/composite/run-composite-bench.sh [RUNS]     (default 5)
#
# Prints the median of RUNS runs of each (taken in turns, after one warm-up run), the
# ratios against ours, and our peak resident memory.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${KAVORA_BUILD_DIR:-$root/build}"
runs="${1:-5}"
# shellcheck source=bench/common/bench-env.sh
source "$root/bench/common/bench-env.sh"

cache="$build/bench-cache/photos-4000x6000"
if [ ! -f "$cache/.complete" ]; then
  echo "Making 30 camera-sized photos once into $cache ..." >&2
  KAVORA_BUILD_DIR="$build" bash "$root/examples/make-sample-photos.sh" "$cache" --camera --count 30 >/dev/null
  touch "$cache/.complete"
fi
mapfile -t photos < <(find "$cache" -maxdepth 1 -name '*.jpg' | sort)
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

ours() {
  "$tool" composite :/examples/ClassComposite.KvLayout --photos "$cache" --out "$work/ours.jpg"
}
montage_hint() {
  (cd "$cache" && montage -define jpeg:size=800x1200 -label '%t' ./*.jpg -tile 8x4 -geometry 400x533+4+4 \
     -pointsize 20 "$work/montage.jpg")
}
libvips() {
  rm -rf "$work/thumbs" && mkdir "$work/thumbs"
  vipsthumbnail "${photos[@]}" -s 550x750 --smartcrop centre -o "$work/thumbs/%s.jpg[Q=90]"
  vips arrayjoin "$(find "$work/thumbs" -name '*.jpg' | sort | tr '\n' ' ')" "$work/vips.jpg" \
    --across 8 --shim 8 --background 255
}
floor() {
  printf '%s\n' "${photos[@]}" | xargs -P 2 -n 1 djpeg -scale 1/4 -outfile /dev/null
}
floor8() {
  printf '%s\n' "${photos[@]}" | xargs -P 2 -n 1 djpeg -scale 1/8 -outfile /dev/null
}

seconds() {
  local t0 t1
  t0=$(date +%s.%N)
  if ! "$@" >/dev/null 2>"$work/err"; then
    echo "$* failed:" >&2
    cat "$work/err" >&2
    exit 1
  fi
  t1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f\n", b - a }'
}

names=(ours montage_hint libvips floor8 floor)
declare -A times
for name in "${names[@]}"; do
  seconds "$name" >/dev/null # warm-up: files in the page cache, programs loaded
  times[$name]=""
done
for ((r = 1; r <= runs; r++)); do
  for name in "${names[@]}"; do
    times[$name]+="$(seconds "$name") "
  done
done
declare -A med
for name in "${names[@]}"; do
  med[$name]=$(tr ' ' '\n' <<<"${times[$name]}" | grep . | median)
done
rss=$(/usr/bin/time -f '%M' "$tool" composite :/examples/ClassComposite.KvLayout --photos "$cache" \
        --out "$work/ours.jpg" 2>&1 >/dev/null | tail -1)
mb=$(du -cm "${photos[@]}" | tail -1 | cut -f1)

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "${#photos[@]} photos of 4000 x 6000 ($mb MB), $(nproc) cores, median of $runs runs, seconds:"
printf '  %-40s %6s\n' "ours (kavora-render composite)" "${med[ours]}"
printf '  %-40s %6s   %sx ours (goal >= 2)\n' "ImageMagick montage, size hint" "${med[montage_hint]}" \
  "$(ratio "${med[montage_hint]}" "${med[ours]}")"
printf '  %-40s %6s   %sx ours (goal >= 1.5)\n' "libvips thumbnails + arrayjoin" "${med[libvips]}" \
  "$(ratio "${med[libvips]}" "${med[ours]}")"
printf '  %-40s %6s   ours is %sx the floor (goal <= 1.15)\n' "floor: djpeg -scale 1/8, 2 at a time" \
  "${med[floor8]}" "$(ratio "${med[ours]}" "${med[floor8]}")"
printf '  %-40s %6s   ours is %sx\n' "djpeg -scale 1/4, 2 at a time" \
  "${med[floor]}" "$(ratio "${med[ours]}" "${med[floor]}")"
echo "  ours, all runs: ${times[ours]}"
echo "  our peak RSS: $((rss / 1024)) MB (goal < 400)"
