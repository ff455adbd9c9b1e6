#!/usr/bin/env bash
# Builds what is needed and runs the program. Arguments go to kavora-render;
# "designer [FILE.KvLayout]" starts the designer instead (it needs a display).
# Without arguments it renders the bundled class composite example with generated
# sample photos (no display needed) and prints where the image went.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KAVORA_BUILD_DIR:-$root/build}"
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
if [ "${1:-}" = "designer" ]; then
  shift
  cmake --build "$build" --target kavora >/dev/null
  exec "$build/src/app/kavora" "$@"
fi
cmake --build "$build" --target kavora-render >/dev/null
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR="$(mktemp -d)"
  export XDG_RUNTIME_DIR
fi
tool="$build/src/cli/kavora-render"
if [ $# -gt 0 ]; then
  exec "$tool" "$@"
fi

photos="$build/sample-photos"
if [ ! -f "$photos/.complete" ]; then
  KAVORA_BUILD_DIR="$build" bash "$root/examples/make-sample-photos.sh" "$photos" --count 24 >/dev/null
  touch "$photos/.complete"
fi
out="$build/class-composite.jpg"
"$tool" composite :/examples/ClassComposite.KvLayout --photos "$photos" --out "$out"
echo "The bundled class composite example with $(find "$photos" -name '*.jpg' | wc -l) sample photos from $photos"
echo "is in $out"
