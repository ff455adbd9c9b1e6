#!/usr/bin/env bash
# Builds what is needed and runs the program.
#   bash scripts/run.sh                  on a desktop: the designer on the bundled class
#                                        composite with generated sample photos in it;
#                                        without a display: that page rendered headless
#   bash scripts/run.sh designer [FILE.KvLayout] [--photos DIR]   the designer
#   bash scripts/run.sh COMMAND ARGS...  kavora-render (render, composite, school ...)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KAVORA_BUILD_DIR:-$root/build}"
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR="$(mktemp -d)"
  export XDG_RUNTIME_DIR
fi
designer="$build/src/app/kavora"
tool="$build/src/cli/kavora-render"

# Whether a display server answers where DISPLAY or WAYLAND_DISPLAY point.
display_usable() {
  if [ -n "${WAYLAND_DISPLAY:-}" ]; then
    local socket="$WAYLAND_DISPLAY"
    [ "${socket#/}" != "$socket" ] || socket="$XDG_RUNTIME_DIR/$socket"
    [ -S "$socket" ] && return 0
  fi
  if [ -n "${DISPLAY:-}" ]; then
    local host="${DISPLAY%%:*}" number="${DISPLAY#*:}"
    number="${number%%.*}"
    if [ -z "$host" ] || [ "$host" = unix ]; then
      [ -S "/tmp/.X11-unix/X$number" ] && return 0
    elif [[ "$number" =~ ^[0-9]+$ ]]; then
      timeout 2 bash -c 'exec 3<>"/dev/tcp/$0/$1"' "$host" "$((6000 + number))" 2>/dev/null && return 0
    fi
  fi
  return 1
}

if [ "${1:-}" = "designer" ]; then
  shift
  cmake --build "$build" --target kavora >/dev/null
  exec "$designer" "$@"
fi
if [ $# -gt 0 ]; then
  cmake --build "$build" --target kavora-render >/dev/null
  exec "$tool" "$@"
fi

photos="$build/sample-photos"
if [ ! -f "$photos/.complete" ]; then
  KAVORA_BUILD_DIR="$build" bash "$root/examples/make-sample-photos.sh" "$photos" --count 24 >/dev/null
  touch "$photos/.complete"
fi
count="$(find "$photos" -name '*.jpg' | wc -l)"
if display_usable; then
  cmake --build "$build" --target kavora >/dev/null
  # A copy to work on: saving must not change the bundled example. A copy saved
  # before is kept and opened again.
  layout="$build/ClassComposite.KvLayout"
  [ -f "$layout" ] || cp "$root/examples/ClassComposite.KvLayout" "$layout"
  echo "The designer on $layout (a copy of the bundled class composite example;"
  echo "delete it to start again from the bundled one) with $count sample photos from $photos"
  exec "$designer" "$layout" --photos "$photos"
fi

cmake --build "$build" --target kavora-render >/dev/null
out="$build/class-composite.jpg"
"$tool" composite :/examples/ClassComposite.KvLayout --photos "$photos" --out "$out"
echo "The bundled class composite example with $count sample photos from $photos"
echo "is in $out"
echo "No display answered (DISPLAY, WAYLAND_DISPLAY). On a desktop the same command opens"
echo "the designer on this page; 'bash scripts/run.sh designer' starts it on its home screen."
