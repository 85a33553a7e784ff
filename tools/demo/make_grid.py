#!/usr/bin/env python3
"""Writes a regular longitude-latitude grid in the interpolator's grid format:
the number of columns, the number of rows, then every node as an x line and
a y line, x varying fastest.

    make_grid.py OUT --box LON_MIN LON_MAX LAT_MIN LAT_MAX [--step DEG]
    make_grid.py OUT --around STATIONS [--margin DEG] [--step DEG]
    make_grid.py --region-only --around STATIONS [--margin DEG] [--step DEG]

--around takes the box of the stations file, widened by the margin and
rounded outward to whole multiples of the step.  --region-only writes no file
and prints the box as the interpolator's -R argument, LON_MIN/LON_MAX/LAT_MIN/
LAT_MAX, whose grid with -I STEP has the same nodes.
"""
import argparse
import math

import snowfiles


def main():
    ap = argparse.ArgumentParser(description="write a regular grid file")
    ap.add_argument("out", nargs="?")
    ap.add_argument("--region-only", action="store_true", help="print the box as -R W/E/S/N")
    where = ap.add_mutually_exclusive_group(required=True)
    where.add_argument("--box", type=float, nargs=4, metavar=("LON_MIN", "LON_MAX", "LAT_MIN", "LAT_MAX"))
    where.add_argument("--around", metavar="STATIONS")
    ap.add_argument("--margin", type=float, default=0.5)
    ap.add_argument("--step", type=float, default=0.1)
    a = ap.parse_args()
    if a.step <= 0:
        ap.error("the step must be positive")
    if (a.out is None) != a.region_only:
        ap.error("give OUT or --region-only")

    if a.box:
        lon0, lon1, lat0, lat1 = a.box
    else:
        st = snowfiles.read_stations(a.around)
        if not st:
            ap.error("no station in %s" % a.around)
        lon0 = math.floor((min(s[2] for s in st) - a.margin) / a.step) * a.step
        lon1 = math.ceil((max(s[2] for s in st) + a.margin) / a.step) * a.step
        lat0 = math.floor((min(s[1] for s in st) - a.margin) / a.step) * a.step
        lat1 = math.ceil((max(s[1] for s in st) + a.margin) / a.step) * a.step
    nx = int(round((lon1 - lon0) / a.step)) + 1
    ny = int(round((lat1 - lat0) / a.step)) + 1
    if nx < 2 or ny < 2:
        ap.error("the box holds fewer than 2 x 2 nodes")
    if a.region_only:
        print("%.4f/%.4f/%.4f/%.4f" % (lon0, lon1, lat0, lat1))
        return
    with open(a.out, "w") as f:
        f.write("%d\n%d\n" % (nx, ny))
        for j in range(ny):
            for i in range(nx):
                f.write("%.4f\n%.4f\n" % (lon0 + i * a.step, lat0 + j * a.step))
    print("%dx%d nodes, %.2f..%.2f E, %.2f..%.2f N" % (nx, ny, lon0, lon1, lat0, lat1))


if __name__ == "__main__":
    main()
