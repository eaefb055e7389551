#!/usr/bin/env bash
# Builds Tirolla and runs every test: once in build/, then again in a
# sanitizer build, build-asan/ (TIROLLA_SANITIZE=0 leaves that out).
set -euo pipefail
cd "$(dirname "$0")"
start=$SECONDS
steps=5
[ "${TIROLLA_SANITIZE:-1}" != 0 ] && steps=6
step_start=
took() {
  local s=$((SECONDS - $1))
  if [ $s -ge 60 ]; then echo "$((s / 60)) min $((s % 60)) s"; else echo "$s s"; fi
}
step() {
  [ -n "$step_start" ] && echo "== Step $step_number took $(took "$step_start")"
  step_number=$1
  step_start=$SECONDS
  printf '\n== Step %s of %s: %s\n' "$1" "$steps" "$2"
}
failed=()

step 1 "the Debian packages for building and testing"
./scripts/install-deps.sh test

step 2 "preparing the build folder build/"
./scripts/configure.sh build

step 3 "building Tirolla, its tests, benchmarks and fuzz targets ([done/all] steps)"
cmake --build build -j"$(scripts/jobs.sh 1500)"

# The Windows folders, for each architecture whose Windows Qt this machine
# has built (scripts/build-windows-qt.sh does that once; it takes too long
# for every run). Their tests skip a folder that is not there.
step 4 "the Windows folders"
windows=()
for arch in i686 x86_64; do
  if scripts/build-windows.sh --have-qt "$arch"; then
    windows+=("$arch")
  else
    echo "skipped: the $arch Windows folder and its tests (no Windows Qt for it in" \
         "${TIROLLA_CACHE:-~/.cache/tirolla}; scripts/build-windows-qt.sh $arch builds it)"
  fi
done
if [ ${#windows[@]} -gt 0 ]; then
  scripts/build-windows.sh "${windows[@]}"
fi

step 5 "running the tests in build/"
if ! ctest --test-dir build --output-on-failure -j"$(scripts/jobs.sh 1000)" 2>&1 \
    | tee build/ctest.log; then
  failed+=("the tests in build/")
fi
tests/skipped.sh build build/ctest.log

# Then the whole suite again in an AddressSanitizer and UndefinedBehavior-
# Sanitizer build, where any report fails its test (among them the
# key-mashing soak, whose main home this is). It runs even when the first
# pass failed, so that one run shows every fault. The Windows folders hold
# no code of this build: they are tested once, above.
if [ "$steps" = 6 ]; then
  step 6 "the sanitizer build build-asan/ and its tests"
  if ! tests/sanitizers/run.sh build-asan -E '^tst_windowsfolder$'; then
    failed+=("the tests in build-asan/")
  fi
fi

echo "== Step $step_number took $(took "$step_start")"
if [ ${#failed[@]} -gt 0 ]; then
  echo "test.sh: failed after $(took "$start"): $(IFS=,; echo "${failed[*]}" | sed 's/,/ and /g')" >&2
  exit 1
fi
echo "All tests passed after $(took "$start")"
