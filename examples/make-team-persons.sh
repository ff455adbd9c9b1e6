#!/usr/bin/env bash
# Makes sample cut-out persons and two team layouts that use them, then draws the
# layouts with kavora-render.
#
#   bash examples/make-team-persons.sh OUTDIR [--count N] [--seed S]
#
# OUTDIR/persons/*.png     14 players by default (the last one the coach), PNG with a
#                          transparent background, each of another height and build
# OUTDIR/team.KvLayout     a 3000 x 2000 page with a team layer, rows chosen by head count
# OUTDIR/team-text.KvLayout the same persons spelling "TEAM" on a 3000 x 1400 page
# OUTDIR/team.png, OUTDIR/team-text.png   the layouts as drawn by kavora-render
#
# The person program is compiled on first use into the build folder; kavora-render is
# built there when missing (KAVORA_BUILD_DIR, default build/).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="${KAVORA_BUILD_DIR:-$root/build}"
if [ $# -lt 1 ] || [[ "$1" == -* ]]; then
  echo "usage: $0 OUTDIR [--count N] [--seed S]" >&2
  exit 2
fi
out="$1"

tool="$build/tools/make-team-persons"
if [ ! -x "$tool" ] || [ "$here/make-team-persons.cpp" -nt "$tool" ]; then
  bash "$root/scripts/setup.sh"
  mkdir -p "$(dirname "$tool")"
  # shellcheck disable=SC2046
  g++ -O2 -std=c++20 -fPIC $(pkg-config --cflags Qt6Gui) "$here/make-team-persons.cpp" \
      -o "$tool" $(pkg-config --libs Qt6Gui)
fi
# shellcheck source=examples/render-env.sh
source "$here/render-env.sh"
"$tool" "$@"
"$render" render "$out/team.KvLayout" "$out/team.png"
"$render" render "$out/team-text.KvLayout" "$out/team-text.png"
