#!/usr/bin/env bash
# Builds everything and runs the whole test suite, in every preset CI runs:
# default, clang (the default build with clang, whose warnings differ from
# gcc's), asan (address + undefined behaviour), tsan (threads) and fuzz (the
# libFuzzer targets, each for a bounded time).
#   tools/test.sh                 all of them
#   tools/test.sh default ...     only the named presets, one after another
set -euo pipefail
cd "$(dirname "$0")/.."
tools/bootstrap.sh

presets=("$@")
((${#presets[@]})) || presets=(default clang asan tsan fuzz)

werror=OFF
[[ -n "${CI:-}" ]] && werror=ON

for preset in "${presets[@]}"; do
  echo "== preset $preset"
  cmake --preset "$preset" -DDV_WERROR=$werror >/dev/null
  if [[ $preset == fuzz ]]; then
    cmake --build --preset fuzz --target dv_fuzz_targets
    ctest --test-dir build/fuzz -L fuzz --output-on-failure -j4
  else
    cmake --build --preset "$preset"
    ctest --preset "$preset"
  fi
done
