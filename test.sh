#!/usr/bin/env bash
# Builds Tirolla and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh test
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j2
ctest --test-dir build --output-on-failure -j2

# Then the whole suite again in an AddressSanitizer and UndefinedBehavior-
# Sanitizer build, build-asan, where any report fails its test (among them
# the key-mashing soak, whose main home this is). TIROLLA_SANITIZE=0 leaves
# it out.
if [ "${TIROLLA_SANITIZE:-1}" != 0 ]; then
  tests/sanitizers/run.sh build-asan
fi
