#!/usr/bin/python3
"""The Fourier section's samples by a vectorised numpy direct sum: the peer of
the section benchmark (bench/fourier_section_peer_bench.cpp), timed as a whole
process from start to the written result.

Usage: fourier_section_numpy.py IN OUT

IN (little-endian, as the benchmark writes it):
  int32 samples S, layers per sample P, divisor D (0: none), terms T
  int32 h k l of each term (T x 3), int32 phase index of each term (T),
  float32 amplitude of each term (T),
  int32 quantised point of each layer of each sample (S x P x 3), in 1/1024
  of the cell edges.
OUT: float32 value of each sample (S): over its P layers, the sum over the
terms of amplitude * cos(2 pi (phase + h X) / 1024), divided by D when D > 0.
"""
import sys

import numpy as np


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], "rb") as f:
        samples, layers, divisor, terms = np.fromfile(f, dtype="<i4", count=4)
        hkl = np.fromfile(f, dtype="<i4", count=3 * terms).reshape(terms, 3)
        phase = np.fromfile(f, dtype="<i4", count=terms).astype(np.float64)
        amplitude = np.fromfile(f, dtype="<f4", count=terms).astype(np.float64)
        points = np.fromfile(f, dtype="<i4", count=3 * samples * layers)
    points = points.reshape(samples * layers, 3).astype(np.float64)
    h = hkl.T.astype(np.float64)
    turn = 2 * np.pi / 1024
    sums = np.empty(samples * layers)
    chunk = 256  # points at a time: a 256 x T block of phases
    for start in range(0, samples * layers, chunk):
        arg = points[start:start + chunk] @ h
        arg += phase
        arg *= turn
        sums[start:start + chunk] = np.cos(arg) @ amplitude
    values = sums.reshape(samples, layers).sum(axis=1)
    if divisor > 0:
        values /= divisor
    values.astype("<f4").tofile(sys.argv[2])


if __name__ == "__main__":
    main()
