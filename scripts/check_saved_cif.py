#!/usr/bin/python3
"""Saves every real structure of tests/data as a CIF through zelka-cli and reads
both files back with gemmi (python3-gemmi, /usr/bin/python3): the same cell,
operations, atoms and U values to the printed precision.

Usage: scripts/check_saved_cif.py [path/to/zelka-cli]   (default build/zelka-cli)
Prints one line per structure and exits 1 when any differs.
"""
import os
import subprocess
import sys
import tempfile

import gemmi

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, '..', 'tests', 'data')
STRUCTURES = ['ntd106c_P-1/P-1.cif', 'sucrose_P21/sucrose.cif', 'cod2004924_P21c/structure.cif',
              'cod2013551_P-3m1/structure.cif', 'porous/IRMOF-1.cif', 'porous/CHA_SI.cif',
              'porous/MFI_SI.cif', 'awkward/cod_2105936_longlabels.cif',
              'awkward/cctbx_thpp.cif']


def u_equivalent(cell, aniso):
    """One third of the trace of A N U N A^T (A: cell.orth, N: reciprocal lengths)."""
    u11, u22, u33, u12, u13, u23 = aniso.elements_pdb()
    u = [[u11, u12, u13], [u12, u22, u23], [u13, u23, u33]]
    r = cell.reciprocal()
    n = [r.a, r.b, r.c]
    a = cell.orth.mat.tolist()
    m = [[a[i][k] * n[k] for k in range(3)] for i in range(3)]  # A N
    cart = [[sum(m[i][k] * u[k][l] * m[j][l] for k in range(3) for l in range(3))
             for j in range(3)] for i in range(3)]
    return (cart[0][0] + cart[1][1] + cart[2][2]) / 3


def operations(path, st):
    """The file's operation list, else the operations of its space-group name."""
    block = gemmi.cif.read(path).sole_block()
    for tag in ('_space_group_symop_operation_xyz', '_symmetry_equiv_pos_as_xyz'):
        values = list(block.find_values(tag))
        if values:
            return {gemmi.Op(gemmi.cif.as_string(v)).wrap().triplet() for v in values}
    hall = block.find_value('_space_group_name_Hall') or block.find_value('_symmetry_space_group_name_Hall')
    hall = gemmi.cif.as_string(hall).strip() if hall else ''
    try:
        ops = gemmi.symops_from_hall(hall) if hall else st.find_spacegroup().operations()
    except (RuntimeError, AttributeError):
        return None
    return {op.wrap().triplet() for op in ops}


def check(cli, name):
    source = os.path.join(DATA, name)
    with tempfile.TemporaryDirectory() as folder:
        saved = os.path.join(folder, 'saved.cif')
        subprocess.run([cli, 'convert', source, '--cif', saved], check=True, capture_output=True)
        a = gemmi.read_small_structure(source)
        b = gemmi.read_small_structure(saved)
        problems = []
        if not a.cell.approx(b.cell, 1e-4):
            problems.append('cell %s / %s' % (a.cell, b.cell))
        if operations(source, a) != operations(saved, b):
            problems.append('operations differ')
        if len(a.sites) != len(b.sites):
            problems.append('%d / %d atoms' % (len(a.sites), len(b.sites)))
        for s, t in zip(a.sites, b.sites):
            where = s.label
            if s.label != t.label:
                problems.append('label %s / %s' % (s.label, t.label))
            if max(abs(s.fract.x - t.fract.x), abs(s.fract.y - t.fract.y), abs(s.fract.z - t.fract.z)) > 1e-5 or abs(s.occ - t.occ) > 1e-5:
                problems.append(where + ' position or occupancy')
            # An anisotropic atom's U_iso is its U_eq, here from gemmi's own
            # matrices; with no U in the source the program's default is written.
            anisotropic = any(s.aniso.elements_pdb())
            expected = u_equivalent(a.cell, s.aniso) if anisotropic else s.u_iso
            if (anisotropic or s.u_iso != 0) and abs(expected - t.u_iso) > 1e-5:
                problems.append('%s U_iso %g / %g' % (where, s.u_iso, t.u_iso))
            u = s.aniso.elements_pdb()
            v = t.aniso.elements_pdb()
            if any(abs(x - y) > 1e-5 for x, y in zip(u, v)):
                problems.append(where + ' U_ij')
        return problems


def main():
    cli = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, '..', 'build', 'zelka-cli')
    failed = False
    for name in STRUCTURES:
        problems = check(cli, name)
        print('%-34s %s' % (name, 'same' if not problems else '; '.join(problems[:5])))
        failed = failed or bool(problems)
    sys.exit(1 if failed else 0)


if __name__ == '__main__':
    main()
