#!/usr/bin/env bash
# Makes a small generated school and draws its class composites with kavora-render school:
# four classes (4A, 4B, 5A, 5B) of a teacher and 19 pupils each, with accented and
# hyphenated names, listed in a portrait index (index.txt, tab-separated, no header).
# Planted for the preflight report, one of each (line numbers of index.txt):
#   13  the photo is a text file (unreadable)
#   16  a name so long that it shrinks below 6 pt
#    7  the same name as line 6 in the same class
#   28  a JPEG cut short (damaged: drawn as far as it decodes)
#   34  the photo is missing
#   45  the pupil of line 5 (4A) again, in 5A
#   48  a tiny photo (too few pixels for print)
#   53  names P0053.jpg while the file is p0053.jpg (found: such data often comes from Windows)
#   65  names the photo of line 64
#   70  lost its Period cell (12 cells, the other rows have 13)
#   81  a staff member without a homeroom (a page of one)
#   82  cut after the first name (a bad row, skipped)
#   4B/P0999.jpg is named by no row.
#
#   bash examples/make-school.sh OUTDIR [SCHOOL OPTIONS ...]
#
# Writes OUTDIR/index.txt, OUTDIR/<class>/P0001.jpg ..., and the pages into
# OUTDIR/pages (one JPEG per class) with the preflight report OUTDIR/report.json. Further
# options go to kavora-render school (--jobs 1, --format png ...).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="${KAVORA_BUILD_DIR:-$root/build}"
out="${1:?usage: make-school.sh OUTDIR [SCHOOL OPTIONS ...]}"
shift
# shellcheck source=examples/render-env.sh
source "$here/render-env.sh"

mkdir -p "$out"
pool="$(mktemp -d)"
trap 'rm -rf "$pool"' EXIT
# 80 small portraits in two batches (the generator names at most 40 at a time), a tiny
# one and two more.
bash "$here/make-sample-photos.sh" "$pool/a" --count 40 --size 300x450 --seed 1 >/dev/null
bash "$here/make-sample-photos.sh" "$pool/b" --count 40 --size 300x450 --seed 2 >/dev/null
bash "$here/make-sample-photos.sh" "$pool/tiny" --count 1 --size 40x60 --seed 3 >/dev/null
bash "$here/make-sample-photos.sh" "$pool/extra" --count 2 --size 300x450 --seed 4 >/dev/null
mapfile -t photos < <(find "$pool/a" "$pool/b" -name '*.jpg' | sort)
mapfile -t extras < <(find "$pool/extra" -name '*.jpg' | sort)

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
declare -A firsts lasts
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
      f="${first[$((pupil * 7 % ${#first[@]}))]}"
      l="${last[$((pupil * 11 % ${#last[@]}))]}"
      case "$n" in
        6 | 44) f="${firsts[$((n == 6 ? 5 : 4))]}" l="${lasts[$((n == 6 ? 5 : 4))]}" ;; # a person twice
        12) echo "not a photo" >"$out/$class/$file" ;;                               # unreadable
        15) f="Maximiliane-Theodora" l="Wittgenstein-Oberhausen" ;;                  # a long name
        27) head -c 4000 "${photos[$n]}" >"$out/$class/$file" ;;                     # cut short
        33) rm "$out/$class/$file" ;;                                                # missing
        47) cp "$pool"/tiny/*.jpg "$out/$class/$file" ;;                             # tiny
        52) mv "$out/$class/$file" "$out/$class/${file,,}" ;;                        # lower case on disk
        64) rm "$out/$class/$file" && named=$(printf 'P%04d.jpg' "$n") ;;            # names line 64's photo
      esac
      firsts[$n]="$f"
      lasts[$n]="$l"
      if [ "$n" -eq 69 ]; then # the Period cell lost
        printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\r\n' "$volume" "$class" "$named" "$grade" "$l" "$f" \
          "$class" "$teacher" "" "" "" "" >>"$index"
      else
        row "$class" "$named" "$grade" "$l" "$f" "$class" "$teacher" "" ""
      fi
      pupil=$((pupil + 1))
    fi
    n=$((n + 1))
  done
done
cp "${extras[0]}" "$out/4B/P0999.jpg" # the photo no row names
mkdir -p "$out/Staff"
cp "${extras[1]}" "$out/Staff/S0001.jpg"
row "Staff" "S0001.jpg" "" "Lindgren" "Maj" "" "" "Staff" "School nurse" # no homeroom
printf '%s\t%s\t%s\t%s\t%s\t%s\r\n' "$volume" "5B" "P0083.jpg" "5" "Doe" "Jane" >>"$index" # cut short

"$render" school :/examples/SchoolComposite.KvLayout --index "$index" --out-dir "$out/pages" \
  --report "$out/report.json" --set "School=Lincoln Elementary School" --skip-bad-rows "$@"
