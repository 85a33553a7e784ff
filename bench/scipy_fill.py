#!/usr/bin/python3
"""Benchmark peer: the same job as meshfill (same file formats) with scipy's griddata, linear
interpolation, 0 outside the hull. Usage: scipy_fill.py src grid dst"""
import sys

import numpy as np
from scipy.interpolate import griddata


def main():
    src, grid, dst = sys.argv[1:4]
    pts = np.fromstring(open(src).read(), sep="\n").reshape(-1, 3)
    g = np.fromstring(open(grid).read(), sep="\n")
    n = int(g[0]) * int(g[1])
    nodes = g[2:2 + 2 * n].reshape(-1, 2)
    z = griddata(pts[:, :2], pts[:, 2], nodes, method="linear", fill_value=0.0)
    with open(dst, "w") as f:
        np.savetxt(f, np.column_stack([nodes, z]).ravel(), fmt="%f")


if __name__ == "__main__":
    main()
