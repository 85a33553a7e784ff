#!/usr/bin/env python3
"""Plausibility of one term's result file against its model input file.

    check_results.py MODEL_INPUT RESULT

Exit status 0 when plausible; otherwise every fault is printed and the exit
status is 1."""
import math
import sys

import snowfiles


def main():
    meteo_path, result_path = sys.argv[1:3]
    meteo = snowfiles.read_model_input(meteo_path)
    rows = snowfiles.read_result(result_path)
    faults = []
    if [r[0] for r in rows] != list(meteo):
        faults.append("the result does not list the stations of the input in their order")
    snowy = 0
    for number, lon, lat, swe, rho in rows:
        m = meteo.get(number)
        if m is None:
            continue
        where = "station %d" % number
        if any(math.isnan(v) for v in (lon, lat, swe, rho)):
            faults.append("%s: a value does not fit its field" % where)
            continue
        if abs(lon - m["lon"]) > 1e-4 or abs(lat - m["lat"]) > 1e-4:
            faults.append("%s: coordinates differ from the input" % where)
        if swe < 0 or rho < 0 or rho > 700:
            faults.append("%s: swe %.3f, rho %.3f out of range" % (where, swe, rho))
        incomplete = m["height"] == snowfiles.MISSING or m["averageT"] == snowfiles.MISSING
        if incomplete and (swe != 0 or rho != 0):
            faults.append("%s: no weather, but swe %.3f" % (where, swe))
        depth = m["snowDepth"]
        if not incomplete and 5 <= depth < 80:
            # Cells are 1 cm thick with densities between fresh snow and 700 kg/m3.
            if not (1.0 <= swe <= 7.0 * depth and 50.0 <= rho <= 700.0):
                faults.append("%s: depth %.0f cm but swe %.3f, rho %.3f" % (where, depth, swe, rho))
        if swe >= 1.0:
            snowy += 1
    if snowy == 0:
        faults.append("no station has snow")
    for f in faults:
        print(f)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
