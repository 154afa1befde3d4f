#!/usr/bin/python3
"""CIFs written by zelka-cli convert, read back by gemmi and by cctbx (iotbx.cif):
the cell, space group, atoms and U values of the file they were made from,
read by gemmi, and nothing the source did not give.

    read_back_written_cif.py ZELKA_CLI DATA_DIR

Exits 77 (skipped) when gemmi or cctbx is not installed, 1 on a difference.
"""
import os
import re
import subprocess
import sys
import tempfile

try:
    import gemmi
    import iotbx.cif
except ImportError as missing:
    print(f"skipped: {missing}")
    sys.exit(77)

cli, data = sys.argv[1:3]
# Anisotropic and riding atoms (P -1, P 21), and two without any U (Fm-3m, R-3m).
STRUCTURES = ["ntd106c_P-1/P-1.cif", "sucrose_P21/sucrose.cif", "awkward/tiny_Cu.cif",
              "porous/CHA_SI.cif"]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def u_values(block):
    """label -> the U_iso_or_equiv text as written ('?' when unknown), or None without the column."""
    table = block.find("_atom_site_", ["label", "?U_iso_or_equiv"])
    return {row[0]: (row[1] if row.has(1) else None) for row in table}


with tempfile.TemporaryDirectory() as folder:
    for name in STRUCTURES:
        source = os.path.join(data, name)
        written = os.path.join(folder, os.path.basename(name))
        done = subprocess.run([cli, "convert", source, "--cif", written], capture_output=True, text=True)
        if done.returncode != 0:
            failures.append(f"{name}: convert: {done.stderr}")
            continue
        with open(written, "rb") as file:
            text = file.read()
        check(b"\r" not in text, f"{name}: CR in the written file")
        check(not re.search(rb"'[^'\n]* '", text), f"{name}: blanks inside quotes")

        original_block = gemmi.cif.read(source).sole_block()
        written_block = gemmi.cif.read(written).sole_block()
        original = gemmi.make_small_structure_from_block(original_block)
        back = gemmi.make_small_structure_from_block(written_block)
        group = original.find_spacegroup() or gemmi.find_spacegroup_by_ops(
            gemmi.GroupOps([gemmi.Op(t) for t in original_block.find_values("_space_group_symop_operation_xyz")]))
        check(group is not None, f"{name}: gemmi finds no space group in the source")
        number = written_block.find_value("_space_group_IT_number")
        check(group is not None and number == str(group.number),
              f"{name}: _space_group_IT_number {number}, source group {group and group.number}")
        check(back.find_spacegroup() is not None and group is not None and
              back.find_spacegroup().number == group.number, f"{name}: gemmi reads another group back")
        for p, q in zip(original.cell.parameters, back.cell.parameters):
            check(abs(p - q) < 1e-4, f"{name}: cell {original.cell} read back as {back.cell}")
        check([s.label for s in back.sites] == [s.label for s in original.sites], f"{name}: labels")
        given, wrote = u_values(original_block), u_values(written_block)
        for a, b in zip(original.sites, back.sites):
            for u, v in zip(a.fract.tolist(), b.fract.tolist()):
                check(abs(u - v) < 1e-5, f"{name}: {a.label} at {a.fract} read back at {b.fract}")
            check(abs(a.occ - b.occ) < 1e-4, f"{name}: {a.label} occupancy")
            source_u = given.get(a.label)
            if source_u in (None, "?", "."):
                check(wrote.get(b.label) == "?", f"{name}: {a.label} has no U, written {wrote.get(b.label)}")
            elif not a.aniso.nonzero():
                check(abs(a.u_iso - b.u_iso) < 1e-5, f"{name}: {a.label} U {a.u_iso} read back {b.u_iso}")
            check(a.aniso.nonzero() == b.aniso.nonzero(), f"{name}: {a.label} anisotropy")
            if a.aniso.nonzero():
                for u, v in zip(a.aniso.elements_pdb(), b.aniso.elements_pdb()):
                    check(abs(u - v) < 1e-5, f"{name}: {a.label} U_ij")

        # cctbx builds its own structure from the written file.
        try:
            structures = iotbx.cif.reader(file_path=written).build_crystal_structures()
        except Exception as error:  # noqa: BLE001 - any refusal is a failure to report
            failures.append(f"{name}: cctbx cannot read it: {error}")
            continue
        xs = list(structures.values())[0]
        check(group is not None and xs.space_group().type().number() == group.number,
              f"{name}: cctbx reads group {xs.space_group().type().number()}")
        check(xs.space_group().order_z() == len(group.operations()) if group else False,
              f"{name}: cctbx reads {xs.space_group().order_z()} operations")
        for p, q in zip(original.cell.parameters, xs.unit_cell().parameters()):
            check(abs(p - q) < 1e-4, f"{name}: cctbx cell {xs.unit_cell().parameters()}")
        scatterers = xs.scatterers()
        check([s.label for s in scatterers] == [s.label for s in original.sites], f"{name}: cctbx labels")
        for a, s in zip(original.sites, scatterers):
            for u, v in zip(a.fract.tolist(), s.site):
                check(abs(u - v) < 1e-5, f"{name}: cctbx {s.label} at {s.site}")
            check(s.flags.use_u_aniso() == a.aniso.nonzero(), f"{name}: cctbx {s.label} anisotropy")
            if given.get(a.label) not in (None, "?", ".") and not a.aniso.nonzero():
                check(abs(s.u_iso - a.u_iso) < 1e-5, f"{name}: cctbx {s.label} U {s.u_iso}")
        print(f"{name}: {len(original.sites)} atoms, group {group and group.number}: read back alike")

for failure in failures:
    print("FAILED:", failure)
sys.exit(1 if failures else 0)
