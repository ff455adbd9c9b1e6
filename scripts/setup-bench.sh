#!/usr/bin/env bash
# Installs what the end-to-end benchmarks compare against (ImageMagick, libvips, the
# libjpeg-turbo tools, GNU time) on top of the project's own packages. Idempotent.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# gsfonts: the Helvetica that montage labels with by default.
bash "$root/scripts/setup.sh" imagemagick gsfonts libvips-tools libjpeg-turbo-progs time
