#!/usr/bin/env python3
"""Plausibility of the interpolator's output for a grid and a point file.

    check_grid.py GRID POINTS VALUES

Every grid node must come back in grid order with a finite value within the
range of the points (with room for the overshoot of the smooth surface), the
grid corners outside the stations' hull must be 0, and snow at the points
must show somewhere on the grid."""
import math
import sys


def numbers(path):
    with open(path) as f:
        return [float(line) for line in f if line.strip()]


def main():
    grid_path, points_path, values_path = sys.argv[1:4]
    with open(grid_path) as f:
        nx, ny = int(f.readline()), int(f.readline())
        coords = [float(line) for line in f if line.strip()]
    pts = numbers(points_path)
    vals = numbers(values_path)
    faults = []
    if len(vals) != 3 * nx * ny:
        faults.append("%d numbers for %d nodes" % (len(vals), nx * ny))
    else:
        top = max(pts[2::3])
        for k in range(nx * ny):
            x, y, v = vals[3 * k:3 * k + 3]
            if abs(x - coords[2 * k]) > 1e-6 or abs(y - coords[2 * k + 1]) > 1e-6:
                faults.append("node %d is (%f, %f), not the grid's" % (k, x, y))
                break
            if not math.isfinite(v) or v < -0.5 * top - 1.0 or v > 1.5 * top + 1.0:
                faults.append("node %d: value %f beyond the points' range 0..%f" % (k, v, top))
                break
        for k in (0, nx - 1, nx * (ny - 1), nx * ny - 1):
            if vals[3 * k + 2] != 0.0:
                faults.append("grid corner %d outside the hull has value %f" % (k, vals[3 * k + 2]))
        if top >= 1.0 and max(vals[2::3]) < 0.5:
            faults.append("the points have snow but the grid has none")
    for f in faults:
        print(f)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
