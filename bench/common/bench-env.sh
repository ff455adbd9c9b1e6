# Sourced by the end-to-end benchmark scripts (with $root and $build set): installs what
# they compare against, builds kavora-render, sets $tool to it, makes the environment
# headless, and offers median (of numbers on stdin, one per line) and seconds (a
# command's wall and processor time; its output and errors go to the caller's $work).
bash "$root/scripts/setup-bench.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target kavora-render >/dev/null
export QT_QPA_PLATFORM=offscreen
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR="$(mktemp -d)"
  export XDG_RUNTIME_DIR
fi
tool="$build/src/cli/kavora-render"

median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# "WALL CPU" seconds of a command (CPU: user + system of it and its children).
seconds() {
  local TIMEFORMAT='%R %U %S' failed=0
  { time "$@" >/dev/null 2>"$work/err" || failed=1; } 2>"$work/time"
  if [ "$failed" -ne 0 ]; then
    echo "$* failed:" >&2
    cat "$work/err" >&2
    exit 1
  fi
  awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' "$work/time"
}
