#!/usr/bin/env python3
"""Three-state agreement of the engine's assignment with DSSP and with the files' own records.

For every structure PDB_DIR/NAME.pdb (or .ent) the engine (kelvorn-assign) is run and its
assignment, read from the per-residue lines of its report (the residues of the accepted chains), is
compared per residue with DSSP's (DSSP_DIR/NAME.dssp, classic format as written by
`mkdssp --output-format dssp`; with --mkdssp a missing file is made by running mkdssp) and, for
files that carry HELIX or SHEET records, with those records. Three states: H = H, G, I; E = E;
everything else C. Residues are paired by aligning the engine's one-letter sequence with DSSP's
(DSSP drops residues without an O atom and reads only the first model), so only residues that both
assign are counted; the file's records are placed onto DSSP's residue numbers.

    python3 bench/eval_dssp.py build/app/kelvorn-assign /work/shared/data/pdb /work/shared/data/dssp

prints one line per structure (with -v) and the corpus totals.
"""

import argparse
import difflib
import os
import subprocess
import sys


def three_state(letter):
    if letter in "HGI":
        return "H"
    if letter == "E":
        return "E"
    return "C"


def read_dssp(path):
    """[(chain, number text, one-letter code, letter)] of the residue lines of a classic DSSP file."""
    out = []
    with open(path, encoding="latin-1") as f:
        started = False
        for line in f:
            if line.startswith("  #  RESIDUE"):
                started = True
                continue
            if not started or len(line) < 17 or line[13] == "!":
                continue
            aa = line[13]
            if aa.islower():  # a half-cystine of a disulfide bridge
                aa = "C"
            out.append((line[11], line[5:11].strip(), aa, line[16]))
    return out


def file_records(path):
    """HELIX and SHEET ranges of a PDB file as (chain, first number text, last number text, state)."""
    ranges = []
    with open(path, encoding="latin-1") as f:
        for line in f:
            line = line.rstrip("\n").ljust(80)
            if line.startswith("ENDMDL"):
                break
            if line.startswith("HELIX "):
                ranges.append((line[19], line[21:26].strip(), line[33:38].strip(), "H"))
            elif line.startswith("SHEET "):
                ranges.append((line[21], line[22:27].strip(), line[33:38].strip(), "E"))
    return ranges


def record_letters(dssp, ranges):
    """Three-state letters from the file's records at DSSP's residues, or None without records."""
    if not ranges:
        return None
    letters = ["C"] * len(dssp)
    index = {(c, n): k for k, (c, n, _, _) in enumerate(dssp)}
    for chain, first, last, state in ranges:
        a, b = index.get((chain, first)), index.get((chain, last))
        if a is None or b is None or b < a:
            continue
        for k in range(a, b + 1):
            if letters[k] == "C" or state == "H":
                letters[k] = state
    return letters


# The residue names of the engine's one-letter sequence; any other name is 'X'.
CODES = {"ALA": "A", "ARG": "R", "ASN": "N", "ASP": "D", "ASX": "B", "CYS": "C", "GLN": "Q", "GLU": "E",
         "GLX": "Z", "GLY": "G", "HIS": "H", "ILE": "I", "LEU": "L", "LYS": "K", "MET": "M", "PRO": "P",
         "PHE": "F", "SER": "S", "THR": "T", "TRP": "W", "TYR": "Y", "VAL": "V"}


def run_engine(binary, path):
    """(sequence, letters) from the per-residue lines of the engine's report ("ASG  NAME C NUMB INDX    L ...")."""
    proc = subprocess.run([binary, path], capture_output=True, text=True, errors="replace")
    sequence, letters = [], []
    for line in proc.stdout.split("\n"):
        if line.startswith("ASG ") and len(line) > 24:
            sequence.append(CODES.get(line[5:8], "X"))
            letters.append(line[24])
    return "".join(sequence), "".join(letters)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("engine", help="the kelvorn-assign binary")
    ap.add_argument("pdb_dir")
    ap.add_argument("dssp_dir")
    ap.add_argument("--mkdssp", action="store_true", help="run mkdssp for structures without a DSSP file")
    ap.add_argument("-v", "--verbose", action="store_true", help="one line per structure")
    args = ap.parse_args()

    total = agree = 0
    rec_total = rec_agree = 0
    confusion = {}
    files = 0
    worst = []
    for name in sorted(os.listdir(args.pdb_dir)):
        stem, ext = os.path.splitext(name)
        if ext not in (".pdb", ".ent"):
            continue
        path = os.path.join(args.pdb_dir, name)
        dssp_path = os.path.join(args.dssp_dir, stem + ".dssp")
        if not os.path.exists(dssp_path) and args.mkdssp:
            subprocess.run(["mkdssp", "--output-format", "dssp", path, dssp_path], capture_output=True)
        if not os.path.exists(dssp_path):
            print(f"{name}: no DSSP file, skipped", file=sys.stderr)
            continue
        sequence, letters = run_engine(args.engine, path)
        dssp = read_dssp(dssp_path)
        if not sequence or len(sequence) != len(letters):
            print(f"{name}: the engine gave no assignment", file=sys.stderr)
            continue
        files += 1
        records = record_letters(dssp, file_records(path))
        matcher = difflib.SequenceMatcher(None, sequence, "".join(r[2] for r in dssp), autojunk=False)
        n = a = rn = ra = 0
        for block in matcher.get_matching_blocks():
            for k in range(block.size):
                e = three_state(letters[block.a + k])
                d = three_state(dssp[block.b + k][3])
                n += 1
                a += e == d
                confusion[(e, d)] = confusion.get((e, d), 0) + 1
                if records is not None:
                    rn += 1
                    ra += e == records[block.b + k]
        total += n
        agree += a
        rec_total += rn
        rec_agree += ra
        if n:
            worst.append((a / n, name, n))
        if args.verbose:
            rec = f"  records {100.0 * ra / rn:5.1f} % of {rn}" if rn else ""
            print(f"{name:45s} DSSP {100.0 * a / n if n else 0:5.1f} % of {n:5d}{rec}")

    print(f"structures: {files}")
    print(f"three-state agreement with DSSP: {100.0 * agree / total:.2f} % over {total} residues")
    if rec_total:
        print(f"three-state agreement with the files' HELIX/SHEET records: {100.0 * rec_agree / rec_total:.2f} % "
              f"over {rec_total} residues")
    print("engine (rows) x DSSP (columns):")
    print("      H        E        C")
    for e in "HEC":
        print(e + " " + " ".join(f"{confusion.get((e, d), 0):8d}" for d in "HEC"))
    if args.verbose:
        print("lowest agreement:", ", ".join(f"{nm} {100 * f:.1f} %" for f, nm, _ in sorted(worst)[:8]))


if __name__ == "__main__":
    main()
