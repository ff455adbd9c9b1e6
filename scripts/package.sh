#!/usr/bin/env bash
# Builds the Debian package kavora_VERSION_ARCH.deb of the two programs, their help,
# menu entry, icon, file type, AppStream data and example layouts, and prints its path.
#   bash scripts/package.sh [OUTDIR]     (default: the build folder)
# Install it with: sudo apt install ./kavora_VERSION_ARCH.deb
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KAVORA_BUILD_DIR:-$root/build}"
out="$(mkdir -p "${1:-$build}" && cd "${1:-$build}" && pwd)"
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
# Only what the package holds; the tests need not be built for it.
cmake --build "$build" --target kavora kavora-render >/dev/null
log="$(mktemp)"
(cd "$build" && cpack -G DEB -B "$out" >"$log" 2>&1) || { cat "$log" >&2; rm -f "$log"; exit 1; }
rm -rf "$log" "$out/_CPack_Packages"
version="$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")"
echo "$out/kavora_${version}_$(dpkg --print-architecture).deb"
