#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/ and runs them all at once, one process each,
# for the given seconds (default 1800). Each target's log, new inputs and findings go to
# build-fuzz/runs/<target>/; copy a finding into tests/fuzz/findings/<target>/ once fixed,
# so the replay test keeps it. Needs clang and libclang-rt-14-dev (not installed by
# install-deps.sh: the normal build and its tests do not need them).
#   scripts/fuzz.sh [seconds] [target...]     targets: package pagecontent xml zip
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-1800}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(package pagecontent xml zip)

if [ ! -f build-fuzz/CMakeCache.txt ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELMORA_FUZZ=ON >/dev/null
fi
cmake --build build-fuzz --parallel "${PELMORA_BUILD_JOBS:-$(nproc)}" \
  --target "${targets[@]/#/fuzz_}"

# Qt keeps caches for the life of the process, which the leak check would report after each input.
export ASAN_OPTIONS="detect_leaks=0:allocator_may_return_null=0"
export UBSAN_OPTIONS="print_stacktrace=1"
export QT_QPA_PLATFORM=offscreen
for target in "${targets[@]}"; do
  run="build-fuzz/runs/$target"
  mkdir -p "$run/corpus" "$run/home"
  # Fork mode with one worker: a crash, timeout or out-of-memory is kept and the run goes on.
  HOME="$PWD/$run/home" XDG_DATA_HOME="$PWD/$run/home/.local/share" TMPDIR="$PWD/$run/home" \
    "build-fuzz/tests/fuzz/fuzz_$target" "$run/corpus" "tests/fuzz/corpus/$target" \
    -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -rss_limit_mb=2048 -timeout=10 -max_total_time="$seconds" \
    -artifact_prefix="$run/" >"$run/fuzz.log" 2>&1 &
done
wait
for target in "${targets[@]}"; do
  echo "== $target: $(grep -c '' "build-fuzz/runs/$target/fuzz.log") log lines"
  grep -E '^#[0-9]+' "build-fuzz/runs/$target/fuzz.log" | tail -1
  ls "build-fuzz/runs/$target" | grep -E '^(crash|timeout|oom|leak|slow-unit)-' || true
done
