#!/bin/sh
# The largest map the memory guard lets through on a 24 GB machine: a 100 A
# cubic cell at 0.1 A (about 1000^3 points). Writes a one-atom P 1 structure
# and a few reflections into a scratch folder, runs zelka-cli map on them and
# prints the grid, the time and the peak memory, and the bytes per grid point.
#   scripts/large_map.sh [BUILD_DIR] [GRID_STEP]
set -eu
build=${1:-build}
step=${2:-0.1}
cli=$(cd "$build" && pwd)/zelka-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/big.cif" <<'CIF'
data_big
_cell_length_a 100
_cell_length_b 100
_cell_length_c 100
_cell_angle_alpha 90
_cell_angle_beta 90
_cell_angle_gamma 90
_symmetry_space_group_name_H-M 'P 1'
loop_
_symmetry_equiv_pos_as_xyz
'x,y,z'
loop_
_atom_site_label
_atom_site_type_symbol
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
C1 C 0.5 0.5 0.5
CIF
{
  printf 'data_big\nloop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n'
  printf '_refln_F_squared_meas\n_refln_F_squared_sigma\n_refln_F_calc\n_refln_phase_calc\n'
  for h in 0 1 2 3 4 5; do
    for k in 0 1 2 3; do
      for l in 1 2 3; do printf '%d %d %d 100.0 1.0 10.0 0.0\n' "$h" "$k" "$l"; done
    done
  done
} > "$work/big.fcf"
/usr/bin/time -v "$cli" map "$work/big.cif" --reflections "$work/big.fcf" --coef fcalc \
  --grid "$step" > "$work/out.txt" 2> "$work/time.txt" || { cat "$work/out.txt" "$work/time.txt"; exit 1; }
cat "$work/out.txt"
grep -E "Elapsed|Maximum resident" "$work/time.txt"
set -- $(sed -n 's/^grid: //p' "$work/out.txt")
peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
awk -v x="$1" -v y="$2" -v z="$3" -v kb="$peak" \
  'BEGIN { p = x * y * z; printf "grid points: %.0f, peak %.2f GB, %.2f bytes per grid point\n", p, kb * 1024 / 1e9, kb * 1024 / p }'
