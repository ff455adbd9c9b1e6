#!/usr/bin/env bash
# Makes the README's pictures again from the real program and the bundled examples:
# the home screen, the designer with a class composite, the tile editor and a finished
# class page, as small PNG files.
#   bash scripts/screenshots.sh [OUTDIR]      (default: docs/screenshots)
# It runs the designer on a private X display (Xvfb) with fresh settings folders and
# reaches each screen with the pointer as a person would, finding buttons and layers by
# their captions on the screen (tesseract), so that it works while the look changes.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KAVORA_BUILD_DIR:-$root/build}"
out="${1:-$root/docs/screenshots}"
bash "$root/scripts/setup.sh" xdotool imagemagick pngquant tesseract-ocr tesseract-ocr-eng
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target kavora kavora-render >/dev/null
kavora="$build/src/app/kavora"
render="$build/src/cli/kavora-render"
mkdir -p "$out"

work="$(mktemp -d)"
xvfb_pid="" kavora_pid=""
finish() {
  local status=$?
  [ -z "$kavora_pid" ] || kill "$kavora_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  if [ "$status" -eq 0 ]; then
    rm -rf "$work"
  else
    echo "screenshots.sh: failed; the screens and the program's messages are in $work" >&2
  fi
}
trap finish EXIT
fail() {
  echo "screenshots.sh: $*" >&2
  exit 1
}

# Fresh options, cache and documents: no recent files, no dashboard from the network.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_SCALE_FACTOR QT_STYLE_OVERRIDE

# The sample photos of run.sh, in a folder that reads as a photographer's.
samples="$build/sample-photos"
if [ ! -f "$samples/.complete" ]; then
  KAVORA_BUILD_DIR="$build" bash "$root/examples/make-sample-photos.sh" "$samples" --count 24 >/dev/null
  touch "$samples/.complete"
fi
photos="$HOME/Pictures/Class 4b"
mkdir -p "$photos"
cp "$samples"/*.jpg "$photos/"

# Xvfb picks a free display and tells its number.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"

# Starts the designer and waits for its window; its messages go to kavora.log.
start() {
  "$kavora" "$@" 2>"$work/kavora.log" &
  kavora_pid=$!
  window="$(timeout 30 xdotool search --sync --onlyvisible --pid "$kavora_pid" --name Kavora | head -n1)" ||
    fail "no window of kavora $*"
}
stop() {
  kill "$kavora_pid"
  wait "$kavora_pid" 2>/dev/null || true
  kavora_pid=""
}
# Waits until the program has said ATEXT on stderr.
wait_for_message() {
  for _ in $(seq 300); do
    grep -qF "$1" "$work/kavora.log" && return 0
    sleep 0.1
  done
  fail "kavora did not say \"$1\" (it said: $(cat "$work/kavora.log"))"
}
# Prints the position in the window of the centre of the leftmost occurrence of the
# word AWORD (followed by a word that begins with ANEXT when given); tries again while
# the window is still changing.
find_word() {
  local word="$1" next="${2:-}" found=""
  for _ in $(seq 20); do
    import -window "$window" "$work/screen.png"
    # Twice the size: the captions are small for the recogniser.
    convert "$work/screen.png" -resize 200% "$work/screen2.png"
    tesseract "$work/screen2.png" - --psm 11 tsv 2>/dev/null >"$work/screen.tsv"
    found="$(awk -F'\t' -v w="$word" -v n="$next" '
      NR > 1 && $12 != "" { i++; t[i] = $12; x[i] = $7; y[i] = $8; wd[i] = $9; h[i] = $10 }
      END {
        best = -1
        for (k = 1; k <= i; k++)
          if (t[k] == w && (n == "" || index(t[k + 1], n) == 1) && (best < 0 || x[k] < x[best])) best = k
        if (best > 0) printf "%d %d\n", (x[best] + wd[best] / 2) / 2, (y[best] + h[best] / 2) / 2
      }' "$work/screen.tsv")"
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.5
  done
  fail "\"$word${next:+ $next}\" is not in the window (see $work/screen.png)"
}
# Clicks at a position in the window ("X Y", as find_word prints it).
click_at() {
  local x y
  read -r x y <<<"$1"
  xdotool mousemove --window "$window" "$x" "$y" click 1
}
# The window as a small PNG (256 colours; the pictures are of flat user-interface areas).
shot() {
  sleep 0.5
  import -window "$window" "$work/$1"
  pngquant --force --skip-if-larger --quality 70-95 --speed 1 --output "$out/$1" "$work/$1" ||
    cp "$work/$1" "$out/$1"
  echo "$out/$1"
}

# The home screen.
start
find_word Application >/dev/null
shot home.png
stop

# The designer on a copy of the class composite example with the sample photos.
cp "$root/examples/ClassComposite.KvLayout" "$work/ClassComposite.KvLayout"
start "$work/ClassComposite.KvLayout" --photos "$photos"
wait_for_message "are in the composite layer"
find_word Class >/dev/null
shot designer.png

# The tile editor of the composite layer (captioned Class in the layer list).
at="$(find_word Class)"
click_at "$at"
at="$(find_word Edit tile)"
click_at "$at"
find_word composite item >/dev/null
shot tile-editor.png
stop

# The finished page, as kavora-render writes it, at a third of its size.
"$render" composite :/examples/ClassComposite.KvLayout --photos "$photos" \
  --set "School=Hillside Primary School" --out "$work/class-page.png" >/dev/null
convert "$work/class-page.png" -resize 1170x "$work/class-page-small.png"
pngquant --force --quality 70-95 --speed 1 --output "$out/class-page.png" "$work/class-page-small.png"
echo "$out/class-page.png"
du -ch "$out"/*.png | tail -n1
