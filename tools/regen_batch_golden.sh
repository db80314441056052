#!/bin/sh
# Regenerates the expected output files of the end-to-end batch test (tests/data/batch_expected/)
# from the current engine and rules. Run it from anywhere after a change that alters "Results.txt",
# "Pairs.txt" or "bad_file.txt", then review the diff with `git diff tests/data/batch_expected`.
#   tools/regen_batch_golden.sh [BUILD_DIR]     (default build/)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
cd "$root"
make build BUILD="$build"
KELVORN_REGEN=1 "$build/tests/kelvorn_app_tests" --gtest_filter='Batch.GoldenFilesByteForByte'
# A second run without the variable proves the new files.
"$build/tests/kelvorn_app_tests" --gtest_filter='Batch.*'
