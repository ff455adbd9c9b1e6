#!/usr/bin/env bash
# Writes examples/ClassComposite.KvLayout and examples/SchoolComposite.KvLayout from the
# generators the composite tests hold (tests/composite/ExampleTemplate.h), and the
# two templates the home screen's dashboard loads (Restesselo_Names1 and
# Restesselo_NoNames1, from tests/app/DashboardTemplates.h) and the two more its
# "Start from" cards offer (TeamPicture and NameTiles, from tests/app/HomeTemplates.h),
# so that the files are what the engine writes. The program embeds them
# (resources/examples.qrc, resources/dashboard.qrc, resources/templates.qrc): rebuild
# afterwards.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KAVORA_BUILD_DIR:-$root/build}"
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target test_composite test_app >/dev/null
export QT_QPA_PLATFORM=offscreen
KV_WRITE_EXAMPLES="$root/examples" \
  "$build/tests/composite/test_composite" --gtest_filter='Example.Committed*' >/dev/null || true
KV_WRITE_DASHBOARD_TEMPLATES="$root/examples" \
  "$build/tests/app/test_app" --gtest_filter='DashboardTemplates.Committed*' >/dev/null || true
KV_WRITE_HOME_TEMPLATES="$root/examples" \
  "$build/tests/app/test_app" --gtest_filter='HomeTemplates.Committed*' >/dev/null || true
echo "Wrote ClassComposite, SchoolComposite, Restesselo_Names1, Restesselo_NoNames1, TeamPicture and NameTiles" \
  "(.KvLayout) in $root/examples"
