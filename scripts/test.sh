#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite headless, then fails
# on any test skip that tests/allowed-skips.txt does not allow.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
export QT_QPA_PLATFORM=offscreen
rm -rf build/test-results
mkdir -p build/test-results
cd build
status=0
ctest --output-on-failure --parallel "$(nproc)" "$@" || status=$?
python3 ../scripts/check-skips.py ../tests/allowed-skips.txt test-results || status=1
exit "$status"
