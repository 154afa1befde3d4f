#!/usr/bin/python3
"""Writes model.cif and data.hkl: noise-free intensities of a made-up P 4
structure with anomalous dispersion, extinction and a twin law, computed
with cctbx (Debian python3-cctbx 2022.9) as a refinement models them:
  Fc       cctbx direct summation, IT1992 form factors, f' and f'' below
  twin     Fc^2 = (1 - k) |Fc(h)|^2 + k |Fc(M h)|^2, M = (0 1 0 / 1 0 0 / 0 0 -1)
           (rows: h' = M h), k = BASF
  EXTI     Fc^2 * (1 + 0.001 x Fc^2 lambda^3 / sin 2theta)^(-1/2)
  scale    Fo^2 = osf^2 Fc^2
  sigma    0.01 Fo^2 + 0.5
Friedel mates are listed apart (the group is acentric), to 0.8 A.
Run: /usr/bin/python3 make_data.py (writes into the current folder)."""
import math
from cctbx import xray, miller, crystal
from cctbx.array_family import flex

LAMBDA, EXTI, BASF, OSF = 0.71073, 0.05, 0.3, 1.1
CELL = (7.9, 7.9, 6.3, 90, 90, 90)
DISP = {"Cu": (0.320, 1.265), "S": (0.110, 0.124), "O": (0.011, 0.006), "N": (0.006, 0.003),
        "C": (0.003, 0.002)}
ATOMS = [  # label, type, x, y, z, Uiso or (U11 U22 U33 U12 U13 U23)
    ("Cu1", "Cu", 0.1123, 0.2371, 0.0000, (0.021, 0.018, 0.025, 0.002, -0.001, 0.003)),
    ("S1", "S", 0.3480, 0.0912, 0.2174, 0.022),
    ("O1", "O", 0.4710, 0.2230, 0.3120, 0.031),
    ("O2", "O", 0.2550, 0.9870, 0.3890, 0.034),
    ("N1", "N", 0.9310, 0.3740, 0.1410, 0.027),
    ("C1", "C", 0.7720, 0.3080, 0.2250, 0.029),
    ("C2", "C", 0.6450, 0.4310, 0.3110, 0.033),
]
TWIN = ((0, 1, 0), (1, 0, 0), (0, 0, -1))

sym = crystal.symmetry(unit_cell=CELL, space_group_symbol="P 4")
scatterers = flex.xray_scatterer()
for label, el, x, y, z, u in ATOMS:
    if isinstance(u, tuple):
        from cctbx import adptbx
        ustar = adptbx.u_cart_as_u_star(sym.unit_cell(), adptbx.u_cif_as_u_cart(sym.unit_cell(), u))
        sc = xray.scatterer(label=label, site=(x, y, z), u=ustar, scattering_type=el)
    else:
        sc = xray.scatterer(label=label, site=(x, y, z), u=u, scattering_type=el)
    sc.fp, sc.fdp = DISP[el]
    scatterers.append(sc)
xs = xray.structure(crystal.special_position_settings(sym), scatterers)
xs.scattering_type_registry(table="it1992")

ms = miller.build_set(sym, anomalous_flag=True, d_min=0.8)
ms = ms.select(~ms.sys_absent_flags().data())
def fcalc(indices):
    s = miller.set(sym, flex.miller_index(indices), anomalous_flag=True)
    return s.structure_factors_from_scatterers(xs, algorithm="direct").f_calc().data()
hkl = list(ms.indices())
twinned = [tuple(sum(TWIN[i][j] * h[j] for j in range(3)) for i in range(3)) for h in hkl]
f1, f2 = fcalc(hkl), fcalc(twinned)
stol2 = ms.sin_theta_over_lambda_sq().data()
with open("data.hkl", "w") as out:
    for h, a, b, s2 in zip(hkl, f1, f2, stol2):
        fc2 = (1 - BASF) * abs(a) ** 2 + BASF * abs(b) ** 2
        st = LAMBDA * math.sqrt(s2)
        sin2t = 2 * st * math.sqrt(1 - st * st)
        fc2 *= (1 + 0.001 * EXTI * fc2 * LAMBDA ** 3 / sin2t) ** -0.5
        fo2 = OSF * OSF * fc2
        out.write("%4d%4d%4d%8.2f%8.2f\n" % (h[0], h[1], h[2], fo2, 0.01 * fo2 + 0.5))
    out.write("%4d%4d%4d%8.2f%8.2f\n" % (0, 0, 0, 0, 0))

with open("model.cif", "w") as out:
    out.write("data_generated_P4_twin\n")
    for name, v in zip(("a", "b", "c"), CELL[:3]):
        out.write("_cell_length_%s %.4f\n" % (name, v))
    for name, v in zip(("alpha", "beta", "gamma"), CELL[3:]):
        out.write("_cell_angle_%s %.1f\n" % (name, v))
    out.write("_space_group_name_H-M_alt 'P 4'\n_diffrn_radiation_wavelength %.5f\n" % LAMBDA)
    out.write("loop_\n_atom_type_symbol\n_atom_type_scat_dispersion_real\n_atom_type_scat_dispersion_imag\n")
    for el, (fp, fdp) in DISP.items():
        out.write("%s %.3f %.3f\n" % (el, fp, fdp))
    out.write("loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
              "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n_atom_site_adp_type\n_atom_site_occupancy\n")
    for label, el, x, y, z, u in ATOMS:
        uiso = sum(u[:3]) / 3 if isinstance(u, tuple) else u
        out.write("%s %s %.4f %.4f %.4f %.4f %s 1\n" % (label, el, x, y, z, uiso,
                                                       "Uani" if isinstance(u, tuple) else "Uiso"))
    out.write("loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n"
              "_atom_site_aniso_U_33\n_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n_atom_site_aniso_U_23\n")
    for label, el, x, y, z, u in ATOMS:
        if isinstance(u, tuple):
            out.write("%s %s\n" % (label, " ".join("%.4f" % v for v in u)))
print(len(hkl), "reflections; largest Fo^2", max(OSF * OSF * abs(a) ** 2 for a in f1))
