#!/usr/bin/env python3
"""Renders the gridded snow water equivalent as a PNG map.

    render_map.py GRID_VALUES RESULT STATIONS OUT.png [--title TEXT] [--points POINTS]

GRID_VALUES is the interpolator's output, RESULT the result file of the same
term (its stations are marked: filled where the model has snow, open where it
has none), STATIONS the stations file (its optional fourth column, the height,
marks the mountain stations).  With --points, the stations that went into the
interpolation are told apart from those left out.
"""
import argparse
import math

import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt          # noqa: E402
import numpy                             # noqa: E402
from matplotlib import colors            # noqa: E402

import snowfiles                         # noqa: E402

MOUNTAIN_M = 1500.0
BARE = "#efe9dc"


def read_points(path):
    with open(path) as f:
        numbers = [float(line) for line in f if line.strip()]
    return {(round(numbers[i], 4), round(numbers[i + 1], 4)) for i in range(0, len(numbers) - 2, 3)}


def main():
    ap = argparse.ArgumentParser(description="render the gridded snow water equivalent")
    ap.add_argument("grid_values")
    ap.add_argument("result")
    ap.add_argument("stations")
    ap.add_argument("out")
    ap.add_argument("--title", default="Snow water equivalent")
    ap.add_argument("--points", help="point file given to the interpolator")
    args = ap.parse_args()

    xs, ys, rows = snowfiles.read_grid_values(args.grid_values)
    result = snowfiles.read_result(args.result)
    heights = {n: h for n, _lat, _lon, h in snowfiles.read_stations(args.stations)}
    used = read_points(args.points) if args.points else None

    top = max([v for row in rows for v in row if v == v] + [r[3] for r in result if r[3] == r[3]] + [1.0])
    cmap = plt.get_cmap("YlGnBu").copy()
    cmap.set_bad(BARE)
    # Below the model's own threshold of snow cover a node is bare ground.
    values = numpy.ma.masked_less(numpy.array(rows, dtype=float), 0.5)
    # A square-root scale: the mountains hold several times the snow of the
    # plain, whose differences would otherwise fade into one colour.
    norm = colors.PowerNorm(gamma=0.5, vmin=0.5, vmax=top)

    # Degrees of longitude are shorter than degrees of latitude.
    aspect = 1.0 / max(0.2, math.cos(math.radians((ys[0] + ys[-1]) / 2)))
    fig, ax = plt.subplots(figsize=(10, 8))
    mesh = ax.pcolormesh(xs, ys, values, cmap=cmap, norm=norm, shading="nearest")
    bar = fig.colorbar(mesh, ax=ax, shrink=0.85)
    bar.set_label("snow water equivalent, mm (beige: below 0.5 mm, no snow)")

    groups = {}
    for number, lon, lat, swe, _rho in result:
        mountain = (heights.get(number) or 0.0) >= MOUNTAIN_M
        if used is not None and (round(lon, 4), round(lat, 4)) not in used:
            kind = "no analysis this term"
        elif swe >= 1.0:
            kind = "snow"
        else:
            kind = "no snow"
        groups.setdefault((kind, mountain), []).append((lon, lat))
    styles = {
        "snow": dict(facecolors="black", edgecolors="black"),
        "no snow": dict(facecolors="white", edgecolors="black"),
        "no analysis this term": dict(facecolors="red", edgecolors="red"),
    }
    for (kind, mountain), pts in sorted(groups.items()):
        label = kind + (", above %d m" % MOUNTAIN_M if mountain else "")
        ax.scatter([p[0] for p in pts], [p[1] for p in pts], s=26 if mountain else 12,
                   marker="^" if mountain else "o", linewidths=0.6, label=label,
                   zorder=3, **styles[kind])
    ax.set_xlim(xs[0], xs[-1])
    ax.set_ylim(ys[0], ys[-1])
    ax.set_aspect(aspect)
    ax.set_xlabel("longitude, degrees east")
    ax.set_ylabel("latitude, degrees north")
    ax.set_title(args.title)
    ax.legend(loc="upper center", bbox_to_anchor=(0.5, -0.09), ncol=3, fontsize=8, frameon=False)
    fig.tight_layout()
    fig.savefig(args.out, dpi=110)


if __name__ == "__main__":
    main()
