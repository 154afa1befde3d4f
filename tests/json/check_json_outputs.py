#!/usr/bin/env python3
"""The JSON outputs of zelka-cli against their schemas in docs/schemas, and
the figures in them against values known otherwise.

    check_json_outputs.py ZELKA_CLI DATA_DIR SCHEMA_DIR

Each output is validated (jsonschema, draft 2020-12); then the checks below
compare its numbers with the refinement program's own (U_eq beside the U_ij,
the space group) and with each other (the histogram counts every grid point,
mean between min and max, a Patterson map's vectors name no atom).
"""
import json
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

import jsonschema

cli, data, schemas = sys.argv[1:4]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def run(*args, schema):
    done = subprocess.run([cli, *args], capture_output=True, text=True)
    if done.returncode != 0:
        failures.append(f"{' '.join(args)}: exit {done.returncode}: {done.stderr}")
        return None
    try:
        value = json.loads(done.stdout)
    except json.JSONDecodeError as error:
        failures.append(f"{' '.join(args)}: not JSON ({error}): {done.stdout[:200]}")
        return None
    with open(os.path.join(schemas, schema + ".schema.json")) as file:
        validator = jsonschema.Draft202012Validator(json.load(file))
    for error in validator.iter_errors(value):
        failures.append(f"{' '.join(args)}: {error.json_path}: {error.message}")
    return value


ring = os.path.join(data, "ntd106c_P-1", "P-1.cif")
sucrose = os.path.join(data, "sucrose_P21", "sucrose.cif")
framework = os.path.join(data, "porous", "BPH_P1.cif")

# info: U_eq of the anisotropic atoms as the file prints it beside their U_ij.
info = run("info", ring, "--json", schema="info")
if info:
    atoms = {a["label"]: a for a in info["atoms"]}
    for label, ueq in {"O1": 0.0282, "O2": 0.0482, "C5": 0.0345}.items():
        check(atoms[label]["aniso"] and abs(atoms[label]["uiso"] - ueq) < 6e-5,
              f"info: U_eq of {label} {atoms[label]['uiso']}, the file says {ueq}")
    check(atoms["H2A"]["u"] is None and atoms["H2A"]["uiso"] == 0.03, "info: isotropic H2A")
    check(info["space_group_number"] == 2 and info["symops"] == 2, "info: P -1 is number 2")
    check(sorted(info["operations"]) == ["-x,-y,-z", "x,y,z"], f"info: {info['operations']}")
    check(info["merging"] is None and info["r1_gt"] is None, "info: no intensities, no merging")

# info with embedded intensities: the merging and the comparison's figures.
embedded = run("info", os.path.join(data, "embedded", "FeN4_P-1.cif"), "--json", schema="info")
if embedded:
    m = embedded["merging"]
    check(m is not None and 0 < m["unique_merged"] <= m["reflections_read"],
          f"info: merging of embedded intensities: {m}")
    check(m is not None and m["rint"] is not None and 0 <= m["rint"] < 1, f"info: Rint {m}")
    check(embedded["r1_gt"] is not None and embedded["wr2"] is not None
          and 0 < embedded["n_gt"] <= m["unique_merged"],
          f"info: R1 gt and wR2 of compared intensities: {embedded['r1_gt']} {embedded['wr2']}")
    check(info["k"] is None and info["r1"] is None, "info: no k without a fit")
# The fields are there when nothing fills them: a reflection file alone.
reflections = run("info", os.path.join(data, "sucrose_P21", "sucrose.fcf"), "--json", schema="info")
if reflections:
    check(reflections["atoms"] == [] and reflections["reflections"] == 3318, "info: the .fcf")
fitted = run("info", os.path.join(data, "cu3182_P212121", "cu3182sup1.cif"), "--reflections",
             os.path.join(data, "cu3182_P212121", "cu3182Isup2.hkl"), "--json", schema="info")
if fitted:
    # The refinement's LIST 4 listing keeps its absolute scale: k 1.
    check(fitted["k"] == 1 and abs(fitted["r1"] - 0.0552) < 5e-4, f"info: R1 {fitted['r1']}")

# map: the histogram holds every grid point; mean between the extremes.
fmap = run("map", sucrose, "--reflections", os.path.join(data, "sucrose_P21", "sucrose.fcf"),
           "--coef", "fcalc", "--grid", "0.4", "--json", "--histogram", schema="map")
if fmap:
    nx, ny, nz = fmap["grid"]
    check(sum(fmap["histogram"]["counts"]) == nx * ny * nz, "map: histogram counts")
    check(fmap["min"] <= fmap["mean"] <= fmap["max"], "map: mean outside the extremes")
    check(fmap["map"] == "fourier" and fmap["units"] == "e/A^3" and fmap["k"] is None, "map: kind")
patterson = run("map", sucrose, "--reflections", os.path.join(data, "sucrose_P21", "sucrose.fcf"),
                "--coef", "fcalc", "--grid", "0.4", "--patterson", "--json", schema="map")
if patterson:
    check(patterson["map"] == "patterson" and patterson["units"] == "e^2/A^3", "map: Patterson")
    check(patterson["histogram"] is None, "map: no histogram unless asked")

# peaks: vectors of a Patterson map name no atom.
peaks = run("peaks", sucrose, "--count", "3", "--json", schema="peaks")
if peaks:
    check(all(p["nearest"] is not None for p in peaks["peaks"]), "peaks: nearest atoms")
vectors = run("peaks", sucrose, "--patterson", "--count", "3", "--json", schema="peaks")
if vectors:
    check(all(p["nearest"] is None for p in vectors["peaks"] + vectors["holes"]),
          "peaks: a Patterson vector names an atom")
    check(vectors["units"] == "e^2/A^3", "peaks: Patterson units")

# psd: the hard spheres of a framework; the plot is an SVG document.
with tempfile.TemporaryDirectory() as folder:
    plot = os.path.join(folder, "psd.svg")
    psd = run("psd", framework, "--spheres", "--grid", "0.4", "--points", "2000", "--seed", "7",
              "--json", "--plot", plot, schema="psd")
    if psd:
        check(psd["occupied"] == "spheres" and psd["level"] is None and psd["seed"] == 7, "psd")
        check(psd["largest_cavity_diameter"] is not None and psd["table"] is None, "psd: cavity")
        check(0 < psd["porosity_percent"] < 100, "psd: porosity")
        # Fixed bins from 0, the same for every seed; their shares of the
        # empty space add up to 100 %.
        bins = psd["distribution"]
        check(psd["bin_width"] == 0.25 and bins[0]["diameter_from"] == 0 and
              all(abs(b["diameter_to"] - b["diameter_from"] - 0.25) < 1e-12 for b in bins),
              "psd: bins")
        check(bins[-1]["diameter_to"] >= psd["largest_sphere_diameter"] >= bins[-1]["diameter_from"],
              "psd: the last bin holds the largest sphere")
        check(abs(sum(b["volume_percent"] for b in bins) - 100) < 1e-6,
              "psd: bins do not add up to 100 %")
        try:
            root = ElementTree.parse(plot).getroot()
            check(root.tag.endswith("svg") and root.find("{http://www.w3.org/2000/svg}polyline")
                  is not None, "psd --plot: no line")
        except (OSError, ElementTree.ParseError) as error:
            failures.append(f"psd --plot: {error}")

    # section: the Home view goes through the cell centre (to the pixel: the
    # cell corner lies on whole pixels), and the read-out is of the map made.
    section = run("section", ring, "--reflections", "auto", "--coef", "fcalc", "--png",
                  os.path.join(folder, "s.png"), "--json", schema="section")
    if section:
        pixel = section["plane"]["angstrom_per_pixel"] / 7.9
        check(all(abs(v - 0.5) < pixel for v in section["readout"]["fraction"]),
              f"section: read-out at {section['readout']['fraction']}, not the cell centre")
        check(section["readout"]["value"] is not None and section["map"] is not None,
              "section: no density read out")

for failure in failures:
    print("FAIL:", failure)
print(f"{len(failures)} failure(s)" if failures else "JSON outputs match their schemas")
sys.exit(1 if failures else 0)
