#!/usr/bin/env bash
# Installs what is needed and runs every test twice: built under
# AddressSanitizer and UndefinedBehaviorSanitizer (build-test), then built
# optimised with debug information and no sanitizer (build-opt), where faults
# that only the optimiser brings out show. Both link the project's libraries
# as shared libraries: linked statically, each of the fifty test programs
# carries its own copy of them, and a sanitizer tree alone fills over 20 GB.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/check-format.sh
export QT_QPA_PLATFORM=offscreen
step() { echo "== $* ($(date +%T))"; }

step "sanitizer build"
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORVANE_SANITIZE=ON -DBUILD_SHARED_LIBS=ON >/dev/null
cmake --build build-test
step "sanitizer tests"
# Leaks fail a test; the suppressions name only what the toolkit's plugins,
# caches and registries keep for the life of the process. QtWebEngine's own
# library frees with a mismatched delete at page teardown, inside Chromium.
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:new_delete_type_mismatch=0" \
  LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ctest --test-dir build-test --output-on-failure -j "$(nproc)" --timeout 300

step "optimised build"
cmake -S . -B build-opt -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_SANITIZE=OFF \
  -DQUORVANE_BENCH=OFF -DBUILD_SHARED_LIBS=ON >/dev/null
cmake --build build-opt
step "optimised tests"
ctest --test-dir build-opt --output-on-failure -j "$(nproc)" --timeout 300
step "done"
