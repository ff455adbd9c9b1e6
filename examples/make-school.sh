#!/usr/bin/env bash
# Makes a small generated school and draws its class composites with kavora-render school:
# four classes (4A, 4B, 5A, 5B) of a teacher and 19 pupils each, with accented and
# hyphenated names, listed in a portrait index (index.txt, tab-separated, no header).
# Planted for the preflight report: one row whose photo is missing, one tiny photo (too
# few pixels for print), one photo in a class folder that no row names; one row spells
# its file name in another letter case than the file on disk (it is found).
#
#   bash examples/make-school.sh OUTDIR
#
# Writes OUTDIR/index.txt, OUTDIR/<class>/P0001.jpg ..., and the pages into
# OUTDIR/pages (one JPEG per class) with the preflight report OUTDIR/report.json.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="${KAVORA_BUILD_DIR:-$root/build}"
out="${1:?usage: make-school.sh OUTDIR}"
# shellcheck source=examples/render-env.sh
source "$here/render-env.sh"

mkdir -p "$out"
pool="$(mktemp -d)"
trap 'rm -rf "$pool"' EXIT
# 80 small portraits in two batches (the generator names at most 40 at a time), a tiny
# one and one more.
bash "$here/make-sample-photos.sh" "$pool/a" --count 40 --size 300x450 --seed 1 >/dev/null
bash "$here/make-sample-photos.sh" "$pool/b" --count 40 --size 300x450 --seed 2 >/dev/null
bash "$here/make-sample-photos.sh" "$pool/tiny" --count 1 --size 40x60 --seed 3 >/dev/null
bash "$here/make-sample-photos.sh" "$pool/extra" --count 1 --size 300x450 --seed 4 >/dev/null
mapfile -t photos < <(find "$pool/a" "$pool/b" -name '*.jpg' | sort)

first=(Zoë Chloé Émile Björn Anne-Sophie Łukasz Çağla Aoife Siobhán Jürgen François Ana-María Mateo Leïla
       Inès Oskar Ágnes Tomáš Noah Jean-Paul Mia Dóra Kai)
last=(Müller "O'Brien" García-López Schäfer Lefèvre Åberg Ünal Kowalczyk Nguyễn Dubois Sørensen "Van der Berg"
      Żak Černý Fischer-Dieskau Quintero Møller Ibáñez Kim Nowak Straße Rossi Okafor Petrović Lindqvist Oyelaran
      Álvarez Hämäläinen Weiß)
classes=(4A 4B 5A 5B)
teachers=("Hélène|Dvořák" "Jean-Marc|Okonkwo" "Søren|Ødegaard" "María-José|Núñez")
volume="Lincoln 2024"

index="$out/index.txt"
: >"$index"
row() { # folder file grade last first homeroom teacher department title
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\r\n' "$volume" "$1" "$2" "$3" "$4" "$5" "$6" "" \
    "$7" "" "$8" "$9" "" >>"$index"
}
n=0
pupil=0
for c in 0 1 2 3; do
  class="${classes[$c]}"
  grade="${class:0:1}"
  mkdir -p "$out/$class"
  IFS='|' read -r tfirst tlast <<<"${teachers[$c]}"
  teacher="$tfirst $tlast"
  for i in $(seq 0 19); do
    file=$(printf 'P%04d.jpg' $((n + 1)))
    cp "${photos[$n]}" "$out/$class/$file"
    named="$file"
    if [ "$i" -eq 0 ]; then
      row "$class" "$named" "Faculty" "$tlast" "$tfirst" "$class" "$teacher" "Faculty" "Class teacher"
    else
      case "$n" in
        33) rm "$out/$class/$file" ;;                      # the missing photo
        47) cp "$pool"/tiny/*.jpg "$out/$class/$file" ;;    # the tiny photo
        52) mv "$out/$class/$file" "$out/$class/${file,,}" ;; # on disk in lower case
      esac
      row "$class" "$named" "$grade" "${last[$((pupil * 11 % ${#last[@]}))]}" \
        "${first[$((pupil * 7 % ${#first[@]}))]}" "$class" "$teacher" "" ""
      pupil=$((pupil + 1))
    fi
    n=$((n + 1))
  done
done
cp "$pool"/extra/*.jpg "$out/4B/P0999.jpg" # the photo no row names

"$render" school :/examples/SchoolComposite.KvLayout --index "$index" --out-dir "$out/pages" \
  --report "$out/report.json" --set "School=Lincoln Elementary School"
