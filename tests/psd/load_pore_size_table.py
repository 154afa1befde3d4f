#!/usr/bin/python3
"""The pore-size table of zelka-cli psd loaded as it is by numpy.loadtxt.

    load_pore_size_table.py ZELKA_CLI DATA_DIR

Two seeds give tables of the same bins; the shares add up to 100 %.
Exits 77 (skipped) without numpy, 1 on a failure.
"""
import os
import subprocess
import sys
import tempfile

try:
    import numpy
except ImportError as missing:
    print(f"skipped: {missing}")
    sys.exit(77)

cli, data = sys.argv[1:3]
framework = os.path.join(data, "porous", "BPH_P1.cif")
failures = []
tables = []
with tempfile.TemporaryDirectory() as folder:
    for seed in ("5", "6"):
        out = os.path.join(folder, f"psd_{seed}.txt")
        done = subprocess.run([cli, "psd", framework, "--spheres", "--points", "400", "--seed", seed,
                               "--out", out], capture_output=True, text=True)
        if done.returncode != 0:
            failures.append(f"psd --seed {seed}: {done.stderr}")
            continue
        table = numpy.loadtxt(out)
        if table.ndim != 2 or table.shape[1] != 3:
            failures.append(f"seed {seed}: shape {table.shape}")
            continue
        if abs(table[:, 2].sum() - 100) > 1e-3:
            failures.append(f"seed {seed}: shares add up to {table[:, 2].sum()}")
        if not numpy.allclose(table[:, 1] - table[:, 0], 0.25):
            failures.append(f"seed {seed}: bins are not 0.25 A wide")
        tables.append(table)
if len(tables) == 2:
    rows = min(len(tables[0]), len(tables[1]))
    if not numpy.array_equal(tables[0][:rows, :2], tables[1][:rows, :2]):
        failures.append("the two seeds' bins differ")
for failure in failures:
    print("FAILED:", failure)
sys.exit(1 if failures else 0)
