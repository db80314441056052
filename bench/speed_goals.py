#!/usr/bin/env python3
"""Measures Kelvorn's speed goals side by side with its peers, in one run.

  python3 bench/speed_goals.py [BUILD] [--structure FILE] [--corpus DIR] [--runs K]

1. `kelvorn-assign FILE` (whole process) against `mkdssp --output-format dssp` on the same file.
   mkdssp refuses many raw files; the file is then prepared with mkdssp-prep.py (the lowest tier
   that mkdssp accepts), before any timing.
2. `kelvorn-assign FILE` against `freesasa --shrake-rupley --resolution=642 -t 1` (surface only).
3. `kelvorn analyze CORPUS` on all cores (default) against `kelvorn analyze -j 1 CORPUS`; when the
   build does not accept -j yet, only the serial batch is timed.

Every measure is the best wall time of K runs, each a separate process. A run counts only when it
exits with status 0 and leaves a non-empty output. The table is Markdown, for the README.
"""
import argparse
import filecmp
import os
import platform
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SHARED = os.path.normpath(os.path.join(HERE, '..', '..', 'shared', 'data'))
# python3-pdbfixer (Debian) ships 4JSV, a large real structure: 2,750 residues, 22,128 atoms.
FOUR_JSV = '/usr/lib/python3/dist-packages/pdbfixer/tests/data/4JSV.pdb'
LARGEST_IN_CORPUS = os.path.join(SHARED, 'pdb', 'pdb3o21.pdb')
BATCH_FILES = ('Results.txt', 'Pairs.txt', 'bad_file.txt', 'stdout', 'stderr')


def fail(message):
    sys.exit('speed_goals: ' + message)


def run_once(argv, cwd, output=None):
    """Runs argv in cwd with stdout to cwd/stdout; returns the wall time in seconds.
    `output` names the file (relative to cwd) that must be non-empty afterwards."""
    for name in BATCH_FILES + ((output,) if output else ()):
        if os.path.exists(os.path.join(cwd, name)):
            os.remove(os.path.join(cwd, name))
    with open(os.path.join(cwd, 'stdout'), 'wb') as out, open(os.path.join(cwd, 'stderr'), 'wb') as err:
        start = time.perf_counter()
        rc = subprocess.run(argv, cwd=cwd, stdin=subprocess.DEVNULL, stdout=out, stderr=err).returncode
        elapsed = time.perf_counter() - start
    produced = os.path.join(cwd, output or 'stdout')
    if rc != 0 or not os.path.exists(produced) or os.path.getsize(produced) == 0:
        fail('%s failed: exit status %d, %s %s' % (' '.join(argv), rc, output or 'stdout',
                                                   'empty' if rc == 0 else 'not timed'))
    return elapsed


def best_of(runs, argv, cwd, output=None):
    run_once(argv, cwd, output)  # warm-up: page cache, dynamic loader
    return min(run_once(argv, cwd, output) for _ in range(runs))


def prepare_for_mkdssp(structure, work):
    """Returns the file mkdssp accepts: the structure itself, or the lowest preparation tier."""
    prep = os.path.join(SHARED, 'mkdssp-prep.py')
    for tier in (0, 1, 2, 3):
        candidate = structure
        if tier:
            candidate = os.path.join(work, 'tier%d.pdb' % tier)
            subprocess.run([sys.executable, prep, str(tier), structure, candidate], check=True)
        dssp = os.path.join(work, 'probe.dssp')
        rc = subprocess.run(['mkdssp', '--output-format', 'dssp', candidate, dssp],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
        if rc == 0 and os.path.exists(dssp) and os.path.getsize(dssp) > 0:
            return candidate, 'raw' if tier == 0 else 'tier%d' % tier
    fail('mkdssp accepts no preparation of ' + structure)


def analyze_accepts_jobs(kelvorn, work):
    """A build without -j ends `kelvorn analyze -j 1 EMPTY` with a usage error (status 2)."""
    empty = os.path.join(work, 'empty')
    os.makedirs(empty, exist_ok=True)
    return subprocess.run([kelvorn, 'analyze', '-j', '1', empty], cwd=work, stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


def same_batch_bytes(a, b):
    return all(filecmp.cmp(os.path.join(a, n), os.path.join(b, n), shallow=False)
               for n in BATCH_FILES if os.path.exists(os.path.join(a, n)))


def atom_count(path):
    with open(path, 'rb') as f:
        return sum(1 for line in f if line.startswith(b'ATOM  '))


def cpu_model():
    try:
        with open('/proc/cpuinfo') as f:
            for line in f:
                if line.startswith('model name'):
                    return line.split(':', 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or 'unknown CPU'


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('build', nargs='?', default='build', help='build folder (default build/)')
    parser.add_argument('--structure', help='large PDB file (default 4JSV from python3-pdbfixer, '
                        'else pdb3o21.pdb of the corpus)')
    parser.add_argument('--corpus', default=os.path.join(SHARED, 'pdb'), help='folder for the batch')
    parser.add_argument('--runs', type=int, default=5, help='timed runs per measure (best is kept)')
    args = parser.parse_args()

    assign = os.path.abspath(os.path.join(args.build, 'app', 'kelvorn-assign'))
    kelvorn = os.path.abspath(os.path.join(args.build, 'app', 'kelvorn'))
    for tool in (assign, kelvorn):
        if not os.access(tool, os.X_OK):
            fail('no %s; build first (make build)' % tool)
    for peer in ('mkdssp', 'freesasa'):
        if not shutil.which(peer):
            fail('%s is missing (apt-get install -y dssp freesasa)' % peer)
    structure = os.path.abspath(args.structure or (FOUR_JSV if os.path.exists(FOUR_JSV)
                                                   else LARGEST_IN_CORPUS))
    corpus = os.path.abspath(args.corpus)
    build_type = '?'
    cache = os.path.join(args.build, 'CMakeCache.txt')
    if os.path.exists(cache):
        for line in open(cache):
            if line.startswith('CMAKE_BUILD_TYPE:'):
                build_type = line.strip().split('=', 1)[1]
    cores = os.cpu_count()
    listed = sum(1 for _, _, names in os.walk(corpus) for n in names if '.pdb' in n)

    work = tempfile.mkdtemp(prefix='kelvorn-speed-')
    try:
        dssp_input, tier = prepare_for_mkdssp(structure, work)
        ours = best_of(args.runs, [assign, structure], work)
        mkdssp = best_of(args.runs, ['mkdssp', '--output-format', 'dssp', dssp_input,
                                     os.path.join(work, 'out.dssp')], work, 'out.dssp')
        freesasa = best_of(args.runs, ['freesasa', '--shrake-rupley', '--resolution=642', '-t', '1',
                                       structure], work)

        batch_runs = max(1, min(args.runs, 3))
        serial_dir = os.path.join(work, 'serial')
        os.makedirs(serial_dir)
        has_jobs = analyze_accepts_jobs(kelvorn, work)
        serial = best_of(batch_runs, [kelvorn, 'analyze'] + (['-j', '1'] if has_jobs else []) + [corpus],
                         serial_dir, 'Results.txt')
        parallel = same = None
        if has_jobs:
            parallel_dir = os.path.join(work, 'parallel')
            os.makedirs(parallel_dir)
            parallel = best_of(batch_runs, [kelvorn, 'analyze', corpus], parallel_dir, 'Results.txt')
            same = same_batch_bytes(serial_dir, parallel_dir)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    name = os.path.basename(structure)
    batch_goal = 0.5 * cores
    rows = [
        ('`kelvorn-assign %s` vs `mkdssp --output-format dssp` (mkdssp input: %s)' % (name, tier),
         ours, mkdssp, mkdssp / ours, 20.0),
        ('`kelvorn-assign %s` vs `freesasa --shrake-rupley --resolution=642 -t 1`' % name,
         ours, freesasa, freesasa / ours, 3.0),
    ]
    if has_jobs:
        rows.append(('`kelvorn analyze` (%d files), all cores vs `-j 1`' % listed,
                     parallel, serial, serial / parallel, batch_goal))

    print('Kelvorn speed goals, %s build, %d cores (%s), %s %s.' %
          (build_type, cores, cpu_model(), platform.system(), platform.machine()))
    print('%s: %s ATOM records. Wall time of the whole process, best of %d runs (batch: %d).\n' %
          (name, format(atom_count(structure), ','), args.runs, batch_runs))
    print('| measure | Kelvorn | peer | ratio | goal | met |')
    print('|---|---|---|---|---|---|')
    for measure, a, b, ratio, goal in rows:
        print('| %s | %.3f s | %.3f s | %.1fx | %.1fx | %s |' %
              (measure, a, b, ratio, goal, 'yes' if ratio >= goal else 'no'))
    if not has_jobs:
        print('| `kelvorn analyze` (%d files), serial; this build has no `-j` | %.2f s | - | - | %.1fx '
              '| not measured |' % (listed, serial, batch_goal))
    else:
        print('\nSerial batch (`-j 1`): %.2f s. Parallel output %s the serial bytes.' %
              (serial, 'is identical to' if same else 'DIFFERS from'))
    if build_type not in ('Release', 'RelWithDebInfo'):
        print('\nWarning: not a release build; these figures say little.')


if __name__ == '__main__':
    main()
