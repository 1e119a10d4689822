#!/usr/bin/env bash
# Builds the reader and its tests under AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan/ and runs the test suite there (benchmarks excluded). Uses the normal
# compiler: gcc's sanitizer runtimes come with build-essential.
#   scripts/sanitize.sh [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
generator=()
[ -f build-asan/CMakeCache.txt ] || generator=(-G Ninja)
cmake -S . -B build-asan "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELMORA_SANITIZE=ON >/dev/null
cmake --build build-asan --parallel "${PELMORA_BUILD_JOBS:-$(nproc)}"
# Qt keeps caches for the life of the process, which the leak check would report at exit.
export ASAN_OPTIONS="detect_leaks=0:allocator_may_return_null=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
# The sanitizers slow the heaviest pages several times over: give QtTest's watchdog room.
export QTEST_FUNCTION_TIMEOUT=1200000
rm -rf build-asan/test-results
mkdir -p build-asan/test-results
cd build-asan
ctest --output-on-failure --timeout 1500 --parallel "$(nproc)" -LE bench "$@"
