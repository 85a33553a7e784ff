#!/usr/bin/env python3
"""Renders the gridded snow water equivalent as a PNG map.

    render_map.py GRID RESULT STATIONS OUT.png [--title TEXT] [--points POINTS]

GRID is the interpolator's NetCDF or GeoTIFF product (read through GDAL; its
no-data nodes, outside the stations' area, are drawn apart from bare ground),
RESULT the result file of the same
term (its stations are marked: filled where the model has snow, open where it
has none), STATIONS the stations file (its optional fourth column, the height,
marks the mountain stations).  With --points, the stations that went into the
interpolation are told apart from those left out.
"""
import argparse
import math

from osgeo import gdal

import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt          # noqa: E402
import numpy                             # noqa: E402
from matplotlib import colors            # noqa: E402

import snowfiles                         # noqa: E402

MOUNTAIN_M = 1500.0
BARE = "#efe9dc"
NO_DATA = "#9a9a9a"
gdal.UseExceptions()


def read_product(path):
    """The raster's node coordinates, ascending, and its values by [row][column] with the rows
    from the south, NaN where the file has no data."""
    dataset = gdal.Open(path)
    band = dataset.GetRasterBand(1)
    values = band.ReadAsArray().astype(float)
    nodata = band.GetNoDataValue()
    if nodata is not None and not math.isnan(nodata):
        values[values == nodata] = numpy.nan
    x0, dx, _, y0, _, dy = dataset.GetGeoTransform()
    # The cells are centred on the nodes.
    xs = [x0 + (i + 0.5) * dx for i in range(dataset.RasterXSize)]
    ys = [y0 + (j + 0.5) * dy for j in range(dataset.RasterYSize)]
    if dy < 0:
        ys, values = ys[::-1], values[::-1]
    return xs, ys, values


def nice(value):
    """The value rounded to 1, 2 or 5 times a power of ten."""
    power = 10.0 ** math.floor(math.log10(value))
    return min((m * power for m in (1, 2, 5, 10)), key=lambda c: abs(c - value))


def bar_ticks(snow, low, top):
    """Ticks where the values lie: the ends, and the deciles of the snow rounded to nice numbers,
    so the crowded low end of the square-root scale is labelled too."""
    ticks = {low, top}
    if snow.size:
        for q in numpy.percentile(snow, [10, 25, 50, 75, 90]):
            if q > low:
                ticks.add(nice(q))
    ticks = sorted(t for t in ticks if low <= t <= top)
    # Ticks closer than a twentieth of the bar (on its scale) overlap: keep the first.
    kept = []
    for t in ticks:
        if not kept or math.sqrt(t) - math.sqrt(kept[-1]) > (math.sqrt(top) - math.sqrt(low)) / 20:
            kept.append(t)
    return kept


def read_points(path):
    with open(path) as f:
        numbers = [float(line) for line in f if line.strip()]
    return {(round(numbers[i], 4), round(numbers[i + 1], 4)) for i in range(0, len(numbers) - 2, 3)}


def main():
    ap = argparse.ArgumentParser(description="render the gridded snow water equivalent")
    ap.add_argument("grid")
    ap.add_argument("result")
    ap.add_argument("stations")
    ap.add_argument("out")
    ap.add_argument("--title", default="Snow water equivalent")
    ap.add_argument("--points", help="point file given to the interpolator")
    args = ap.parse_args()

    xs, ys, grid = read_product(args.grid)
    result = snowfiles.read_result(args.result)
    heights = {n: h for n, _lat, _lon, h in snowfiles.read_stations(args.stations)}
    used = read_points(args.points) if args.points else None

    inside = grid[~numpy.isnan(grid)]
    top = max([float(inside.max()) if inside.size else 0.0] +
              [r[3] for r in result if r[3] == r[3]] + [1.0])
    cmap = plt.get_cmap("YlGnBu").copy()
    cmap.set_bad(BARE)
    # Below the model's own threshold of snow cover a node is bare ground; outside the stations'
    # area there is no value at all, drawn grey underneath.
    values = numpy.ma.masked_less(numpy.nan_to_num(grid, nan=-1.0), 0.5)
    outside = numpy.ma.masked_where(~numpy.isnan(grid), numpy.ones_like(grid))
    # A square-root scale: the mountains hold several times the snow of the
    # plain, whose differences would otherwise fade into one colour.
    norm = colors.PowerNorm(gamma=0.5, vmin=0.5, vmax=top)

    # Degrees of longitude are shorter than degrees of latitude.
    aspect = 1.0 / max(0.2, math.cos(math.radians((ys[0] + ys[-1]) / 2)))
    fig, ax = plt.subplots(figsize=(10, 8))
    mesh = ax.pcolormesh(xs, ys, values, cmap=cmap, norm=norm, shading="nearest")
    ax.pcolormesh(xs, ys, outside, cmap=colors.ListedColormap([NO_DATA]), shading="nearest")
    bar = fig.colorbar(mesh, ax=ax, shrink=0.85)
    ticks = bar_ticks(inside[inside >= 0.5], 0.5, top)
    bar.set_ticks(ticks)
    # The top is the largest value, not a round number: whole millimetres are enough there.
    bar.set_ticklabels(["%g" % (round(t) if t >= 10 else t) for t in ticks])
    bar.set_label("snow water equivalent, mm (beige: below 0.5 mm, no snow; "
                  "grey: no data, outside the stations' area)")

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
