#!/usr/bin/env python3
"""Cuts the interpolator's point file (longitude, latitude, snow water
equivalent; one number a line) out of a result file.

    cut_points.py RESULT OUT [--input MODEL_INPUT]

With --input, stations whose model input lacks the weather of the term
(height or mean temperature missing) are left out: the model reports 0 for
them, which means "no analysis here", not "no snow here", and would punch
false holes into the map.  Values that did not fit their field are left out
as well.  Prints the number of points written.
"""
import argparse
import math
import sys

import snowfiles


def main():
    ap = argparse.ArgumentParser(description="cut (lon, lat, swe) points out of a result file")
    ap.add_argument("result")
    ap.add_argument("out")
    ap.add_argument("--input", help="model input file of the same term")
    args = ap.parse_args()

    rows = snowfiles.read_result(args.result)
    usable = None
    if args.input:
        meteo = snowfiles.read_model_input(args.input)
        usable = {n for n, r in meteo.items()
                  if r["height"] != snowfiles.MISSING and r["averageT"] != snowfiles.MISSING}
    seen = set()
    written = 0
    with open(args.out, "w") as f:
        for number, lon, lat, swe, _rho in rows:
            if usable is not None and number not in usable:
                continue
            if any(math.isnan(v) for v in (lon, lat, swe)):
                continue
            if (lon, lat) in seen:
                continue        # a second value at the same place cannot be triangulated
            seen.add((lon, lat))
            f.write("%.4f\n%.4f\n%.3f\n" % (lon, lat, swe))
            written += 1
    if written == 0:
        sys.exit("cut_points: no usable point in %s" % args.result)
    print(written)


if __name__ == "__main__":
    main()
