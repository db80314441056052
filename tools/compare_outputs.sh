#!/usr/bin/env bash
# Compares two recordings of tools/corpus_outputs.sh byte for byte and names every file that
# differs. The source line of the surface warning ("---> WARNING : line N in file F") moves with
# every edit of its source file, so that line alone is not compared.
#   tools/compare_outputs.sh BEFORE_DIR AFTER_DIR
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 BEFORE_DIR AFTER_DIR" >&2; exit 2; }
if diff -r -q -I '^---> WARNING : line [0-9]* in file ' "$1" "$2"; then
  echo "identical"
else
  exit 1
fi
