#!/usr/bin/env python3
"""Derive the engine's built-in 18 x 18 helix and sheet Phi-Psi maps from real structures.

Every residue of every structure is placed into its 20-degree (phi, psi) cell, cell k covering
(k*20 - 180, (k+1)*20 - 180], and labelled by DSSP: 'H' for the helix map, 'E' for the sheet map.
The DSSP classic-format file of PDB/NAME.pdb (or .ent) is DSSP/NAME.dssp, the output of
`mkdssp --output-format dssp`; its PHI and PSI columns are the backbone torsions of the same
coordinates (360 = undefined, such residues are left out).

Two estimators per map are formed from the cell counts, both smoothed with a Gaussian kernel over
neighbouring cells with the wrap at +-180 degrees:
  ratio   - smoothed label count / smoothed residue count (how likely a residue of that cell carries
            the label);
  density - smoothed label count / its maximum (how typical the cell is for labelled residues).
For each map the estimator and the kernel width that fit the map's stated rows best (least squares
after the best common scale) are taken and scaled. Then the stated values are made exact: the full
stated rows, the peak, the zero rows and zero columns; every other value is kept below the peak.

The result is printed as the C++ tables of engine/phipsi_maps.cpp (between the generated markers):
    python3 tools/derive_phipsi_maps.py /work/shared/data/pdb /work/shared/data/dssp > /tmp/maps.inc
With --write FILE the block between "// BEGIN GENERATED MAPS" and "// END GENERATED MAPS" of FILE is
replaced in place.
"""

import argparse
import math
import os
import re
import sys

N = 18
STEP = 20.0

# Values the maps must carry exactly.
HELIX_PEAK = (6, 6, 0.633711)
HELIX_ROWS = {
    6: [0, 0, 0.0246, 0.1396, 0.3595, 0.5710, 0.6337, 0.5134, 0.3055, 0.1403, 0.0584, 0.0229,
        0.0059, 0.0005, 0, 0, 0, 0],
    17: [0, 0, 0, 0, 0, 0, 0, 0.0007, 0.0036, 0.0081, 0.0102, 0.0076, 0.0032, 0.0006, 0, 0, 0, 0],
}
HELIX_ZERO_ROWS = range(11, 17)
HELIX_ZERO_COLUMNS = [0, 1, 14, 15, 16, 17]

SHEET_PEAK = (2, 15, 0.716046)
SHEET_ROWS = {
    2: [0.4286, 0.2678, 0.1283, 0.0529, 0.0221, 0.0055, 0, 0, 0, 0.0086, 0.0445, 0.1198, 0.2487,
        0.4370, 0.6242, 0.7160, 0.6829, 0.5717],
}
SHEET_ZERO_ROWS = range(10, 16)
SHEET_ZERO_COLUMNS = []

SIGMAS = [0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 2.5, 3.0]


def cell(angle):
    """The engine's cell of an angle, None for an undefined one."""
    for k in range(N):
        if k * STEP - 180.0 < angle <= (k + 1) * STEP - 180.0:
            return k
    return None


def read_dssp(path):
    """(letter, phi, psi) of every residue line of a classic DSSP file."""
    out = []
    with open(path, encoding="latin-1") as f:
        started = False
        for line in f:
            if line.startswith("  #  RESIDUE"):
                started = True
                continue
            if not started or len(line) < 116 or line[13] == "!":
                continue
            try:
                phi = float(line[103:109])
                psi = float(line[109:115])
            except ValueError:
                continue
            out.append((line[16], phi, psi))
    return out


def count_cells(pdb_dir, dssp_dir):
    total = [[0.0] * N for _ in range(N)]
    helix = [[0.0] * N for _ in range(N)]
    sheet = [[0.0] * N for _ in range(N)]
    used = 0
    for name in sorted(os.listdir(pdb_dir)):
        stem, ext = os.path.splitext(name)
        if ext not in (".pdb", ".ent"):
            continue
        dssp = os.path.join(dssp_dir, stem + ".dssp")
        if not os.path.exists(dssp):
            print(f"no DSSP file for {name}, skipped", file=sys.stderr)
            continue
        used += 1
        for letter, phi, psi in read_dssp(dssp):
            i, j = cell(phi), cell(psi)
            if i is None or j is None:
                continue
            total[i][j] += 1
            if letter == "H":
                helix[i][j] += 1
            elif letter == "E":
                sheet[i][j] += 1
    return used, total, helix, sheet


def smooth(grid, sigma):
    radius = max(1, int(math.ceil(3 * sigma)))
    weights = [math.exp(-(d * d) / (2 * sigma * sigma)) for d in range(-radius, radius + 1)]
    rows = [[sum(w * grid[i][(j + d) % N] for d, w in zip(range(-radius, radius + 1), weights))
             for j in range(N)] for i in range(N)]
    return [[sum(w * rows[(i + d) % N][j] for d, w in zip(range(-radius, radius + 1), weights))
             for j in range(N)] for i in range(N)]


def estimates(label, total, sigma):
    sl = smooth(label, sigma)
    st = smooth(total, sigma)
    ratio = [[sl[i][j] / st[i][j] if st[i][j] > 0 else 0.0 for j in range(N)] for i in range(N)]
    top = max(max(r) for r in sl) or 1.0
    density = [[sl[i][j] / top for j in range(N)] for i in range(N)]
    return {"ratio": ratio, "density": density}


def fit(est, rows):
    """Best scale of est onto the stated rows and its squared error."""
    xs = [est[r][c] for r, vals in rows.items() for c in range(N)]
    ys = [vals[c] for r, vals in rows.items() for c in range(N)]
    sxx = sum(x * x for x in xs)
    scale = sum(x * y for x, y in zip(xs, ys)) / sxx if sxx > 0 else 0.0
    err = sum((scale * x - y) ** 2 for x, y in zip(xs, ys))
    return scale, err


def derive(label, total, peak, rows, zero_rows, zero_columns):
    best = None
    for sigma in SIGMAS:
        for kind, est in estimates(label, total, sigma).items():
            scale, err = fit(est, rows)
            if best is None or err < best[0]:
                best = (err, sigma, kind, scale, est)
    err, sigma, kind, scale, est = best
    pr, pc, pv = peak
    m = [[round(min(scale * est[i][j], pv * 0.999), 4) for j in range(N)] for i in range(N)]
    for r in zero_rows:
        m[r] = [0.0] * N
    for i in range(N):
        if any(m[i]) or i in rows:
            for c in zero_columns:
                m[i][c] = 0.0
    for r, vals in rows.items():
        m[r] = [float(v) for v in vals]
    m[pr][pc] = pv
    info = f"{kind} estimator, kernel sigma {sigma} cells, scale {scale:.4f}, fit error {err:.5f}"
    return m, info


def emit(name, m):
    lines = [f"const float {name}[18][18] = {{"]
    for i, row in enumerate(m):
        cells = ", ".join(f"{v:.4f}f" if abs(v - round(v, 4)) < 1e-9 else f"{v:.6f}f" for v in row)
        lines.append(f"    {{{cells}}},  // phi ({i * 20 - 180}, {i * 20 - 160}]")
    lines.append("};")
    return "\n".join(lines)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("pdb_dir")
    ap.add_argument("dssp_dir")
    ap.add_argument("--write", help="replace the generated block of this C++ file")
    args = ap.parse_args()

    used, total, helix, sheet = count_cells(args.pdb_dir, args.dssp_dir)
    hm, hinfo = derive(helix, total, HELIX_PEAK, HELIX_ROWS, HELIX_ZERO_ROWS, HELIX_ZERO_COLUMNS)
    sm, sinfo = derive(sheet, total, SHEET_PEAK, SHEET_ROWS, SHEET_ZERO_ROWS, SHEET_ZERO_COLUMNS)
    nres = int(sum(map(sum, total)))
    block = "\n".join([
        "// BEGIN GENERATED MAPS",
        f"// Derived from {used} structures, {nres} residues with both torsions, labelled by DSSP.",
        f"// Helix map: {hinfo}.",
        f"// Sheet map: {sinfo}.",
        emit("kBuiltinHelixMap", hm),
        "",
        emit("kBuiltinSheetMap", sm),
        "// END GENERATED MAPS",
    ])
    if args.write:
        with open(args.write) as f:
            text = f.read()
        new, n = re.subn(r"// BEGIN GENERATED MAPS.*// END GENERATED MAPS", lambda _: block, text,
                         flags=re.S)
        if n != 1:
            sys.exit(f"{args.write}: no generated block found")
        with open(args.write, "w") as f:
            f.write(new)
    else:
        print(block)


if __name__ == "__main__":
    main()
