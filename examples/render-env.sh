# Sourced by the example scripts (with $root and $build set): builds kavora-render into
# $build when it is missing there, sets $render to it and makes the environment headless.
render="$build/src/cli/kavora-render"
if [ ! -x "$render" ]; then
  bash "$root/scripts/setup.sh"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target kavora-render >/dev/null
fi
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR="$(mktemp -d)"
  export XDG_RUNTIME_DIR
fi
