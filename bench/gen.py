#!/usr/bin/python3
"""Writes the seeded benchmark workloads: a point file and a grid file per case.

Usage: gen.py KIND N OUTDIR
KIND is one of uniform, refine (uniform points of its own seed, for the refinement runs),
clustered, circle, lattice, unit, or one of the shifted kinds below. The grid has about N nodes
(sqrt(N) x sqrt(N)) spread over the extent of the points, so the interpolation grows with
the points. Files are named KIND-N.src and KIND-N.grid.

A shifted kind is another kind's points, values and grid translated far from the origin, as
projected or geographic coordinates are: uniform-utm and circle-utm by (500000, 6000000)
(offset/extent about 6000), unit-far by (100, 50) (about 100, a 1-degree area at longitude
100), unit-1e7 by (1e7, 1e7) (1e7 times the extent). Their coordinates are written with 17
digits, the exact doubles of the shifted values: with 10 digits most of the points' own digits
would be cut off and the rest would fall onto a coarse lattice, with many exactly collinear and
cocircular points, no longer in general position. The values are the base kind's.
"""
import math
import os
import sys

import numpy as np


def smooth(x, y, scale):
    """A smooth surface over the extent, values around 100."""
    u = x / scale * 1000.0
    v = y / scale * 1000.0
    return 100.0 + 40.0 * np.sin(u / 97.0) * np.cos(v / 131.0) + 0.02 * u - 0.01 * v


def points(kind, n, rng):
    if kind in ("uniform", "refine"):
        xy = rng.uniform(0.0, 1000.0, size=(n, 2))
        return xy[:, 0], xy[:, 1], 1000.0
    if kind == "unit":
        xy = rng.uniform(0.0, 1.0, size=(n, 2))
        return xy[:, 0], xy[:, 1], 1.0
    if kind == "clustered":
        # Stations: 90 % in a few dozen dense clusters (towns, valleys), 10 % spread thinly.
        clusters = max(8, int(math.sqrt(n) / 10))
        centres = rng.uniform(50.0, 950.0, size=(clusters, 2))
        dense = int(n * 0.9)
        which = rng.integers(0, clusters, size=dense)
        spread = rng.uniform(2.0, 25.0, size=clusters)[which]
        xy = centres[which] + rng.normal(0.0, 1.0, size=(dense, 2)) * spread[:, None]
        sparse = rng.uniform(0.0, 1000.0, size=(n - dense, 2))
        xy = np.clip(np.vstack([xy, sparse]), 0.0, 1000.0)
        return xy[:, 0], xy[:, 1], 1000.0
    if kind == "circle":
        # Every point is a hull corner.
        a = np.sort(rng.uniform(0.0, 2.0 * math.pi, size=n))
        rng.shuffle(a)
        return 500.0 + 500.0 * np.cos(a), 500.0 + 500.0 * np.sin(a), 1000.0
    if kind == "lattice":
        # A regular lattice (cocircular quadruples everywhere) with 10 % exact duplicates.
        side = int(math.sqrt(n * 0.9))
        step = 1000.0 / (side - 1)
        gx, gy = np.meshgrid(np.arange(side) * step, np.arange(side) * step)
        xy = np.column_stack([gx.ravel(), gy.ravel()])
        dup = xy[rng.integers(0, len(xy), size=n - len(xy))]
        xy = np.vstack([xy, dup])
        rng.shuffle(xy)
        return xy[:, 0], xy[:, 1], 1000.0
    raise SystemExit("unknown kind " + kind)


# Shifted kind: (base kind, x offset, y offset).
SHIFTED = {
    "uniform-utm": ("uniform", 500000.0, 6000000.0),
    "circle-utm": ("circle", 500000.0, 6000000.0),
    "unit-far": ("unit", 100.0, 50.0),
    "unit-1e7": ("unit", 1e7, 1e7),
}


def numbers_text(columns, formats):
    # One number per line, columns interleaved (x, y[, z]) as the formats want.
    texts = [np.char.mod(fmt, col) for fmt, col in zip(formats, columns)]
    return "\n".join(np.column_stack(texts).ravel().tolist()) + "\n"


def main():
    kind, n, outdir = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    base, dx, dy = SHIFTED.get(kind, (kind, 0.0, 0.0))
    # A shifted kind draws its base kind's points: the seed follows the base kind's name.
    rng = np.random.default_rng(20240801 + n + len(base))
    x, y, scale = points(base, n, rng)
    z = smooth(x, y, scale)
    # The unshifted kinds keep their 10 digits: their files must stay as they were.
    xy_format = "%.17g" if kind in SHIFTED else "%.10g"
    os.makedirs(outdir, exist_ok=True)
    with open(os.path.join(outdir, f"{kind}-{n}.src"), "w") as f:
        f.write(numbers_text([x + dx, y + dy, z], [xy_format, xy_format, "%.10g"]))
    side = max(2, int(round(math.sqrt(n))))
    lo, hi = float(x.min()), float(x.max())
    ylo, yhi = float(y.min()), float(y.max())
    # Node centres of a side x side grid inside the extent; first index fastest.
    gx = lo + (np.arange(side) + 0.5) * (hi - lo) / side
    gy = ylo + (np.arange(side) + 0.5) * (yhi - ylo) / side
    with open(os.path.join(outdir, f"{kind}-{n}.grid"), "w") as f:
        f.write(f"{side}\n{side}\n")
        xx, yy = np.meshgrid(gx, gy)  # rows follow y (c outer), x varies fastest (r inner)
        # The base kind's grid, shifted with its points.
        f.write(numbers_text([xx.ravel() + dx, yy.ravel() + dy], [xy_format, xy_format]))


if __name__ == "__main__":
    main()
