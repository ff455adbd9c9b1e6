#!/usr/bin/env bash
# Writes examples/ClassComposite.KvLayout from the generator the composite tests hold
# (tests/composite_tiles/ExampleTemplate.h), so that the file is what the engine writes.
# The program embeds the file (resources/examples.qrc): rebuild afterwards.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KAVORA_BUILD_DIR:-$root/build}"
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target test_composite_tiles >/dev/null
export QT_QPA_PLATFORM=offscreen
KV_WRITE_EXAMPLE="$root/examples/ClassComposite.KvLayout" \
  "$build/tests/composite_tiles/test_composite_tiles" --gtest_filter='Example.Committed*' >/dev/null || true
echo "Wrote $root/examples/ClassComposite.KvLayout"
