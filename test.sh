#!/usr/bin/env bash
# Builds Tirolla and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh test
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j2

# The Windows folders, for each architecture whose Windows Qt this machine
# has built (scripts/build-windows-qt.sh does that once; it takes too long
# for every run). Their tests skip a folder that is not there.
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

ctest --test-dir build --output-on-failure -j2

# Then the whole suite again in an AddressSanitizer and UndefinedBehavior-
# Sanitizer build, build-asan, where any report fails its test (among them
# the key-mashing soak, whose main home this is). TIROLLA_SANITIZE=0 leaves
# it out. The Windows folders hold no code of this build: they are tested
# once, above.
if [ "${TIROLLA_SANITIZE:-1}" != 0 ]; then
  tests/sanitizers/run.sh build-asan -E '^tst_windowsfolder$'
fi
