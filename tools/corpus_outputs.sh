#!/usr/bin/env bash
# Records everything the programs write over a corpus of PDB files, so that two builds can be
# compared byte for byte: the batch's three files with its standard output, error stream and exit
# status, and for every file each kelvorn-assign report that a user runs, with its streams, its
# exit status and any file it writes.
#
#   tools/corpus_outputs.sh BUILD_DIR OUT_DIR [CORPUS_DIR [DSSP_DIR]]
#   diff -r OUT_DIR_BEFORE OUT_DIR_AFTER
#
# Defaults: CORPUS_DIR ../shared/data/pdb, DSSP_DIR ../shared/data/dssp (beside the checkout).
# KELVORN_ANALYZE_ARGS adds arguments to `kelvorn analyze` (for example "-j 1").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 2 ] || { echo "usage: $0 BUILD_DIR OUT_DIR [CORPUS_DIR [DSSP_DIR]]" >&2; exit 2; }
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
corpus=$(cd "${3:-$root/../shared/data/pdb}" && pwd)
dssp=$(cd "${4:-$root/../shared/data/dssp}" && pwd)
assign="$build/app/kelvorn-assign"
kelvorn="$build/app/kelvorn"

# The batch, serial as a user starts it.
mkdir -p "$out/analyze"
(
  cd "$out/analyze"
  rc=0
  # shellcheck disable=SC2086
  "$kelvorn" analyze ${KELVORN_ANALYZE_ARGS:-} "$corpus" >stdout 2>stderr || rc=$?
  echo "$rc" >rc
)

# One kelvorn-assign run: SET NAME OPTIONS...; the report file and the MolScript file, when an
# option set names them, are written beside the streams.
run_one() {
  local set=$1 file=$2
  shift 2
  local name
  name=$(basename "$file")
  local dir="$out/assign/$set"
  local args=()
  local a
  for a in "$@"; do
    a=${a//@OUT@/$dir/$name}
    a=${a//@DSSP@/$dssp/${name%.*}.dssp}
    args+=("$a")
  done
  local rc=0
  (cd "$dir" && "$assign" "${args[@]}" "$file" >"$name.stdout" 2>"$name.stderr") || rc=$?
  echo "$rc" >"$dir/$name.rc"
}
export -f run_one
export out dssp assign

sets=(
  "plain|"
  "summary|-o"
  "hbonds|-h"
  "tofile|-f@OUT@.report -m@OUT@.mol"
  "sequence|-q"
  "detailed|-$ -i"
  "brookhaven|-$ -b"
  "dssp|-$ -z -d@DSSP@"
  "distances|-$ -w"
  "contact|-$ -k -x1 -y30"
  "stringent|-$ -sxnmcadp"
)
jobs=$(nproc)
for entry in "${sets[@]}"; do
  set=${entry%%|*}
  opts=${entry#*|}
  mkdir -p "$out/assign/$set"
  # shellcheck disable=SC2086
  find "$corpus" -maxdepth 1 -type f | sort |
    xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ "$set" {} $opts
done
echo "recorded in $out"
