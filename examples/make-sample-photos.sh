#!/usr/bin/env bash
# Makes synthetic portrait photos named Firstname_Lastname.jpg (drawn with Qt).
#
#   bash examples/make-sample-photos.sh OUTDIR [--count N] [--camera] [--size WxH]
#                                              [--quality Q] [--seed S]
#
# Twelve 400 x 600 photos by default; --camera makes camera-sized 4000 x 6000 JPEGs at
# quality 90 with sensor-like noise (about 8 MB each). The small program is compiled
# on first use into the build folder.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="${KAVORA_BUILD_DIR:-$root/build}"
tool="$build/tools/make-sample-photos"
if [ ! -x "$tool" ] || [ "$here/make-sample-photos.cpp" -nt "$tool" ]; then
  bash "$root/scripts/setup.sh"
  mkdir -p "$(dirname "$tool")"
  # shellcheck disable=SC2046
  g++ -O2 -std=c++20 -fPIC $(pkg-config --cflags Qt6Gui) "$here/make-sample-photos.cpp" \
      -o "$tool" $(pkg-config --libs Qt6Gui)
fi
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR="$(mktemp -d)"
  export XDG_RUNTIME_DIR
fi
exec "$tool" "$@"
