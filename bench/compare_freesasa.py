#!/usr/bin/env python3
"""Compare the engine's solvent-accessible areas with FreeSASA's (Debian package `freesasa`).

Usage: bench/compare_freesasa.py [--build build] [--data DIR] [--work DIR] [FILE ...]

For every PDB file (default: all of ../shared/data/pdb) `kelvorn_bench --surface-areas` writes the
heavy atoms that the engine measures, with the engine's radii (O 1.40, N 1.65, CA 1.87, C 1.76, all
else 1.80) in the occupancy column, and the engine's per-residue areas (density 600, probe 1.4).
FreeSASA then measures the same atoms with the radii taken from the occupancy column (-O), probe
1.4, once by Shrake-Rupley with 642 points (the engine's dot count) and once by Lee-Richards with
100 slices per atom, one thread. The script prints, per method: the structures whose totals differ
by more than 1 %, the largest and the mean relative difference of the totals, the mean absolute
per-residue difference, and the speed of both programs in atoms per second (the engine's figure
counts the surface computation alone; FreeSASA's is the wall time of one process over all files,
reading included, so it is a lower bound for FreeSASA).
"""
import argparse
import glob
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def read_ours(work, listing):
    structures = []
    for line in listing.splitlines():
        name, atoms, seconds, total = line.split()
        residues = []
        with open(os.path.join(work, name + ".areas")) as f:
            for row in f:
                chain, number, resname, area = row.split()
                residues.append((chain, number, resname, float(area)))
        structures.append({"name": name, "atoms": int(atoms), "seconds": float(seconds),
                           "total": float(total), "residues": residues})
    return structures


def read_freesasa_seq(text):
    """Per input file: list of (chain, number, name, area) from --format=seq."""
    result = {}
    current = None
    for line in text.splitlines():
        if line.startswith("# Residues in "):
            current = os.path.basename(line[len("# Residues in "):].strip())
            current = current[:-len(".atoms.pdb")] if current.endswith(".atoms.pdb") else current
            result[current] = []
        elif line.startswith("SEQ") and current is not None:
            head, area = line.rsplit(":", 1)
            parts = head.split()
            result[current].append((parts[1], parts[2], parts[3], float(area)))
    return result


def run_freesasa(files, args):
    start = time.perf_counter()
    proc = subprocess.run(["freesasa", "-O", "-w", "-t", "1", "--format=seq"] + args + files,
                          capture_output=True, text=True, check=True)
    return read_freesasa_seq(proc.stdout), time.perf_counter() - start


def compare(label, ours, theirs, seconds):
    total_atoms = sum(s["atoms"] for s in ours)
    rel = []
    over = []
    residue_diffs = []
    mismatched = []
    for s in ours:
        other = theirs.get(s["name"])
        if other is None or len(other) != len(s["residues"]):
            mismatched.append(s["name"])
            continue
        their_total = sum(r[3] for r in other)
        d = (s["total"] - their_total) / their_total
        rel.append(abs(d))
        if abs(d) > 0.01:
            over.append((s["name"], d))
        for mine, its in zip(s["residues"], other):
            residue_diffs.append(abs(mine[3] - its[3]))
    print(f"== FreeSASA {label}")
    print(f"   structures compared: {len(rel)}; residue lists that differ: {len(mismatched)} {mismatched[:5]}")
    print(f"   total area: largest relative difference {100 * max(rel):.3f} %, mean {100 * sum(rel) / len(rel):.3f} %,"
          f" structures beyond 1 %: {len(over)} {over[:5]}")
    print(f"   per residue: mean absolute difference {sum(residue_diffs) / len(residue_diffs):.3f} A^2"
          f" over {len(residue_diffs)} residues, largest {max(residue_diffs):.2f} A^2")
    print(f"   speed: FreeSASA {total_atoms / seconds:,.0f} atoms/s ({seconds:.2f} s, one process, reading included)")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--data", default=os.path.join(ROOT, "..", "shared", "data", "pdb"))
    parser.add_argument("--work", default=None)
    parser.add_argument("files", nargs="*")
    opts = parser.parse_args()
    files = opts.files or sorted(glob.glob(os.path.join(opts.data, "*")))
    work = opts.work or tempfile.mkdtemp(prefix="kelvorn-sasa-")
    os.makedirs(work, exist_ok=True)
    tool = os.path.join(opts.build, "bench", "kelvorn_bench")
    start = time.perf_counter()
    listing = subprocess.run([tool, "--surface-areas", work] + files, capture_output=True, text=True,
                             check=True).stdout
    tool_wall = time.perf_counter() - start
    ours = read_ours(work, listing)
    atoms = sum(s["atoms"] for s in ours)
    compute = sum(s["seconds"] for s in ours)
    print(f"{len(ours)} structures, {atoms} heavy atoms")
    print(f"engine (642 dots): {atoms / compute:,.0f} atoms/s for the surface alone ({compute:.2f} s);"
          f" {atoms / tool_wall:,.0f} atoms/s for the whole tool (reading and writing included)")
    atom_files = [os.path.join(work, s["name"] + ".atoms.pdb") for s in ours]
    for label, args in (("Shrake-Rupley, 642 points", ["-S", "-n", "642"]),
                        ("Lee-Richards, 100 slices", ["-L", "-n", "100"])):
        theirs, seconds = run_freesasa(atom_files, args)
        compare(label, ours, theirs, seconds)
    return 0


if __name__ == "__main__":
    sys.exit(main())
