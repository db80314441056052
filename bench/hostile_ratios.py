#!/usr/bin/env python3
"""Cost of hostile inputs against a real structure, in one run, as whole processes.

  python3 bench/hostile_ratios.py [BUILD] [--structure FILE] [--runs K]

The shapes come from BUILD/bench/kelvorn_shapes. For each, the time per atom (or per residue) of
the whole command is divided by the same figure of the real structure (default 4JSV from Debian's
python3-pdbfixer, else the largest corpus structure):

  nan        kelvorn-assign -o, per atom      goal at most 2x
  exponent   kelvorn-assign -o, per atom      goal at most 2x
  stacked    kelvorn-assign -o, per residue   goal at most 2.5x
  valines    kelvorn analyze, per residue     goal at most 1x (the batch on the real structure)

Every measure is the best wall time of K runs. A command must exit as the engine says it should
(0, or 1 for a file that fails, such as the CA-only valines) and write its output.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SHARED = os.path.normpath(os.path.join(HERE, '..', '..', 'shared', 'data'))
FOUR_JSV = '/usr/lib/python3/dist-packages/pdbfixer/tests/data/4JSV.pdb'
LARGEST_IN_CORPUS = os.path.join(SHARED, 'pdb', 'pdb3o21.pdb')


def run_once(argv, cwd, statuses):
    start = time.perf_counter()
    done = subprocess.run(argv, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    if done.returncode not in statuses or not done.stdout:
        sys.exit('hostile_ratios: %s ended with status %d and %d bytes of output'
                 % (' '.join(argv), done.returncode, len(done.stdout)))
    return elapsed


def best_time(argv, cwd, runs, statuses=(0,)):
    run_once(argv, cwd, statuses)  # warms the page cache; not kept
    return min(run_once(argv, cwd, statuses) for _ in range(max(1, runs)))


def counts(path):
    """ATOM records and residues (a new residue wherever chain, number or insertion code change)."""
    atoms = residues = 0
    last = None
    with open(path, 'rb') as f:
        for line in f:
            if line.startswith(b'ATOM  '):
                atoms += 1
                key = line[21:27]
                if key != last:
                    residues += 1
                    last = key
    return atoms, residues


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('build', nargs='?', default='build')
    parser.add_argument('--structure')
    parser.add_argument('--runs', type=int, default=3)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    assign = os.path.join(build, 'app', 'kelvorn-assign')
    kelvorn = os.path.join(build, 'app', 'kelvorn')
    shapes = os.path.join(build, 'bench', 'kelvorn_shapes')
    for tool in (assign, kelvorn, shapes):
        if not os.access(tool, os.X_OK):
            sys.exit('hostile_ratios: no %s; build first (make build)' % tool)
    real = os.path.abspath(args.structure or (FOUR_JSV if os.path.exists(FOUR_JSV) else LARGEST_IN_CORPUS))

    work = tempfile.mkdtemp(prefix='kelvorn-hostile-')
    try:
        real_atoms, real_residues = counts(real)
        real_assign = best_time([assign, '-o', real], work, args.runs)
        os.makedirs(os.path.join(work, 'real'))
        shutil.copy(real, os.path.join(work, 'real', 'real.pdb'))
        real_batch = best_time([kelvorn, 'analyze', '-j', '1', os.path.join(work, 'real')], work, args.runs)

        rows = []
        for shape, unit, goal in (('nan', 'atom', 2.0), ('exponent', 'atom', 2.0),
                                  ('stacked', 'residue', 2.5), ('valines', 'residue', 1.0)):
            folder = os.path.join(work, shape)
            os.makedirs(folder)
            path = os.path.join(folder, shape + '.pdb')
            subprocess.run([shapes, shape, path], check=True, stdout=subprocess.DEVNULL)
            atoms, residues = counts(path)
            if shape == 'valines':
                seconds = best_time([kelvorn, 'analyze', '-j', '1', folder], work, args.runs)
                reference = real_batch / real_residues
                per = seconds / residues
                command = 'kelvorn analyze'
            else:
                seconds = best_time([assign, '-o', path], work, args.runs, statuses=(0, 1))
                per = seconds / (atoms if unit == 'atom' else residues)
                reference = real_assign / (real_atoms if unit == 'atom' else real_residues)
                command = 'kelvorn-assign -o'
            rows.append((shape, command, atoms, residues, seconds, unit, per / reference, goal))
    finally:
        shutil.rmtree(work, ignore_errors=True)

    name = os.path.basename(real)
    print('Reference %s: %d atoms, %d residues; kelvorn-assign -o %.3f s, kelvorn analyze %.3f s.\n'
          % (name, real_atoms, real_residues, real_assign, real_batch))
    print('| shape | command | atoms | residues | time | ratio to %s | goal | met |' % name)
    print('|---|---|---|---|---|---|---|---|')
    for shape, command, atoms, residues, seconds, unit, ratio, goal in rows:
        print('| %s | `%s` | %s | %s | %.3f s | %.2fx per %s | at most %.1fx | %s |'
              % (shape, command, format(atoms, ','), format(residues, ','), seconds, ratio, unit, goal,
                 'yes' if ratio <= goal else 'no'))


if __name__ == '__main__':
    main()
