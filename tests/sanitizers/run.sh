#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Tirolla with AddressSanitizer and UndefinedBehaviorSanitizer (tests
# only, nothing is installed from it) and runs the whole test suite there;
# any sanitizer report fails the test it comes from. The fuzz targets carry
# their own sanitizers and run in the main build, so they stay out here.
# Usage: tests/sanitizers/run.sh [build folder, default build-asan] [ctest arguments...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build-asan}"
shift || true

sanitize="-fsanitize=address,undefined"
# -O1 and line tables only: reports still name the line, and the build takes
# a third less time than with -O2 and full debug information.
flags="$sanitize -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
optimise="-O1 -g1 -DNDEBUG"

# Any report ends the program with a failing exit code, leaks included; only
# the system libraries named in lsan.supp may keep what they allocate. The
# same holds for the tools that the build itself runs.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:strict_init_order=1:check_initialization_order=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0"

# A sanitizer build's compiler and tests need about twice the memory.
build_jobs=$("$root/scripts/jobs.sh" 3000)
test_jobs=$("$root/scripts/jobs.sh" 1500)

start=$(date +%s)
echo "-- Sanitizer build, 1 of 2: building in $build ([done/all] steps)"
mkdir -p "$build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$optimise" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$optimise" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitize" -DCMAKE_SHARED_LINKER_FLAGS="$sanitize" \
  -DCMAKE_MODULE_LINKER_FLAGS="$sanitize" \
  -DTIROLLA_BUILD_FUZZ=OFF -DTIROLLA_UNITY_BUILD=OFF >"$build/configure.log" 2>&1 \
  || { tail -n 30 "$build/configure.log" >&2; exit 1; }
cmake --build "$build" -j"$build_jobs"
built=$(date +%s)
echo "-- Sanitizer build, 2 of 2: the tests (the build took $((built - start)) s)"
log="$build/sanitizer-tests.log"
if ! ctest --test-dir "$build" --output-on-failure -j"$test_jobs" "$@" 2>&1 | tee "$log"; then
  # LeakSanitizer's own stop-the-world tracer sometimes crashes as a process
  # ends ("Tracer caught signal 11", then "has encountered a fatal error"):
  # no report, and no verdict on the test. Then the tests that failed run
  # once more, and their second run decides.
  grep -q "LeakSanitizer has encountered a fatal error" "$log" || exit 1
  echo "LeakSanitizer's tracer crashed; the failed tests run once more"
  ctest --test-dir "$build" --output-on-failure --rerun-failed
fi
"$root/tests/skipped.sh" "$build" "$log"
tested=$(date +%s)
echo "Sanitizer build: $((built - start)) s, its tests: $((tested - built)) s"
