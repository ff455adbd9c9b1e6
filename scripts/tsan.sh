#!/usr/bin/env bash
# Builds the composite and editor test programs with ThreadSanitizer in their own build
# folder and runs them; any race report fails the run. Slow (minutes), so not part of
# scripts/test.sh. Arguments go to every test program (e.g. --gtest_filter=EasyMode*).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KAVORA_TSAN_BUILD_DIR:-$root/build-tsan}"
tests=(composite editor_core editor_canvas editor_dialogs editor app)
bash "$root/scripts/setup.sh"
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
  -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread >/dev/null
cmake --build "$build" --target "${tests[@]/#/test_}"

# Qt is not built with the sanitizer: only our code is watched (tests/tsan.supp says
# what is left out and why). A program with a race report ends with exit code 66. The
# recovery tests start a child process.
export TSAN_OPTIONS="ignore_noninstrumented_modules=1 die_after_fork=0 suppressions=$root/tests/tsan.supp ${TSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
failed=()
for t in "${tests[@]}"; do
  exe="$(find "$build/tests" -type f -name "test_$t" | head -n 1)"
  log="$build/tsan-$t.log"
  echo "== test_$t"
  # Run from its own folder: test_app finds its help pages next to it.
  if (cd "$(dirname "$exe")" && "./test_$t" "$@") >"$log" 2>&1; then
    tail -n 1 "$log"
  else
    failed+=("test_$t")
    grep -E '^\[  FAILED  \]|^SUMMARY: ThreadSanitizer' "$log" | sort | uniq -c || true
    echo "   (whole output: $log)"
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Failed under ThreadSanitizer: ${failed[*]}" >&2
  exit 1
fi
echo "No races reported."
