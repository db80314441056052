#!/usr/bin/env python3
"""Per-chain comparison statistics (kelvorn-assign -$ -z) over a corpus, as one table.

For every structure PDB_DIR/NAME.pdb (or .ent) with a DSSP file DSSP_DIR/NAME.dssp (classic format
of `mkdssp --output-format dssp`), runs

    kelvorn-assign -$ -z -dDSSP_DIR/NAME.dssp PDB_DIR/NAME.pdb

and collects its "DIFF_EL" lines: per chain the helix and strand agreement fractions of the engine
and of DSSP with the file's own HELIX/SHEET records. Chains whose file gives no helix and no strand
are listed but left out of the means. Runs that stop (no DSSP chain of the same residues, for
example) are counted apart.

    python3 bench/eval_compare_stats.py build/app/kelvorn-assign /work/shared/data/pdb /work/shared/data/dssp
"""

import argparse
import os
import subprocess
import sys


def parse_diff(line):
    """The figures of one DIFF_EL line: helix and strand blocks, file fractions, chain name."""
    parts = [p.strip() for p in line[len("DIFF_EL "):].split("|")]
    helix = parts[0].split()
    strand = parts[1].split()
    chain_field = parts[8].split()
    fractions = parts[9].split()[:3]
    return {
        "chain": chain_field[0],
        "residues": int(chain_field[1]),
        "engine_h": float(helix[1]),
        "dssp_h": float(helix[3]),
        "engine_e": float(strand[1]),
        "dssp_e": float(strand[3]),
        "file_h": float(fractions[1]),
        "file_e": float(fractions[2]),
    }


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("assign")
    ap.add_argument("pdb_dir")
    ap.add_argument("dssp_dir")
    ap.add_argument("-v", action="store_true", help="print one line per chain")
    args = ap.parse_args()

    rows, stopped, missing = [], [], 0
    for name in sorted(os.listdir(args.pdb_dir)):
        stem, ext = os.path.splitext(name)
        if ext not in (".pdb", ".ent"):
            continue
        dssp = os.path.join(args.dssp_dir, stem + ".dssp")
        if not os.path.exists(dssp):
            missing += 1
            continue
        run = subprocess.run([args.assign, "-$", "-z", "-d" + dssp, os.path.join(args.pdb_dir, name)],
                             capture_output=True, text=True, errors="replace")
        lines = [l for l in run.stdout.splitlines() if l.startswith("DIFF_EL ")]
        if run.returncode != 0 and not lines:
            stopped.append((name, run.stderr.strip().splitlines()[-1:] or [""]))
            continue
        rows.extend(parse_diff(l) for l in lines)

    if args.v:
        print(f"{'chain':40} {'res':>5} {'fileH':>6} {'fileE':>6} {'engH':>6} {'dsspH':>6} {'engE':>6} {'dsspE':>6}")
        for r in rows:
            print(f"{r['chain'][-40:]:40} {r['residues']:5d} {r['file_h']:6.3f} {r['file_e']:6.3f} "
                  f"{r['engine_h']:6.4f} {r['dssp_h']:6.4f} {r['engine_e']:6.4f} {r['dssp_e']:6.4f}")
        for name, why in stopped:
            print(f"stopped: {name}: {why[0]}")

    with_records = [r for r in rows if r["file_h"] + r["file_e"] > 0]
    def mean(key):
        return sum(r[key] for r in with_records) / len(with_records) if with_records else float("nan")
    print(f"chains compared: {len(rows)}, with file-given helices or strands: {len(with_records)}; "
          f"runs stopped: {len(stopped)}; structures without a DSSP file: {missing}")
    print(f"mean helix agreement with the file: engine {mean('engine_h'):.4f}, DSSP {mean('dssp_h'):.4f}")
    print(f"mean strand agreement with the file: engine {mean('engine_e'):.4f}, DSSP {mean('dssp_e'):.4f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
