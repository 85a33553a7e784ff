#!/usr/bin/env python3
"""Renders snow water equivalent (from the result files) and observed snow
depth (from the model input files) over the season at a few stations.

    render_series.py RUN_DIR STATIONS OUT.png [--station N ...]

RUN_DIR holds input/YYYYMMDDHH.txt and results/YYYYMMDDHH.txt, one pair per
term.  Without --station, four stations are picked: the highest one, the
plain station with the most snow, the station whose snow melted away after
the biggest peak, and the northernmost station with snow at the end.
"""
import argparse
import datetime
import glob
import os

import matplotlib
matplotlib.use("Agg")
import matplotlib.dates as mdates        # noqa: E402
import matplotlib.pyplot as plt          # noqa: E402
import matplotlib.ticker as mticker      # noqa: E402

import snowfiles                         # noqa: E402


def load_run(run_dir):
    terms, swe, depth, temp = [], {}, {}, {}
    for path in sorted(glob.glob(os.path.join(run_dir, "results", "*.txt"))):
        stamp = os.path.splitext(os.path.basename(path))[0]
        meteo_path = os.path.join(run_dir, "input", stamp + ".txt")
        if not os.path.exists(meteo_path):
            continue
        when = datetime.datetime.strptime(stamp, "%Y%m%d%H")
        terms.append(when)
        for number, _lon, _lat, s, _rho in snowfiles.read_result(path):
            swe.setdefault(number, []).append(s)
        for number, rec in snowfiles.read_model_input(meteo_path).items():
            depth.setdefault(number, []).append(rec["snowDepth"])
            t = rec["averageT"]
            temp.setdefault(number, []).append(None if t == snowfiles.MISSING else t)
    return terms, swe, depth, temp


def pick(stations, swe):
    info = {n: (lat, lon, h or 0.0) for n, lat, lon, h in stations}
    # Only stations that had snow at some term are worth a panel.
    have = [n for n in info if n in swe and swe[n] and max(swe[n]) >= 1.0]
    chosen = []

    def take(candidates, key):
        candidates = [n for n in candidates if n not in chosen]
        if candidates:
            chosen.append(max(candidates, key=key))

    take(have, lambda n: (info[n][2], max(swe[n])))
    take([n for n in have if info[n][2] < 1000], lambda n: max(swe[n]))
    take([n for n in have if swe[n][-1] < 1.0 and info[n][2] < 1000], lambda n: max(swe[n]))
    take([n for n in have if swe[n][-1] >= 1.0 and info[n][2] < 1000], lambda n: info[n][0])
    return chosen


class DaysWithMonths(mdates.DateFormatter):
    """Day numbers, with the month's name under the first tick and under the first tick of every
    later month (and the year under the first and under January), so a season of a few weeks
    still names each of its months."""

    def __init__(self):
        super().__init__("%d")

    def format_ticks(self, values):
        labels = []
        previous = None
        for value in values:
            day = mdates.num2date(value)
            label = "%d" % day.day
            if previous is None or (day.year, day.month) != previous:
                label += day.strftime("\n%b %Y" if previous is None or day.month == 1 else "\n%b")
            previous = (day.year, day.month)
            labels.append(label)
        return labels


def main():
    ap = argparse.ArgumentParser(description="render snow water equivalent and depth over time")
    ap.add_argument("run_dir")
    ap.add_argument("stations")
    ap.add_argument("out")
    ap.add_argument("--station", type=int, action="append", default=[])
    args = ap.parse_args()

    stations = snowfiles.read_stations(args.stations)
    info = {n: (lat, lon, h) for n, lat, lon, h in stations}
    terms, swe, depth, temp = load_run(args.run_dir)
    if not terms:
        raise SystemExit("render_series: no terms in %s" % args.run_dir)
    chosen = args.station or pick(stations, swe)
    if not chosen:
        raise SystemExit("render_series: no station to show")

    fig, axes = plt.subplots(len(chosen), 1, figsize=(10, 2.6 * len(chosen) + 0.6), sharex=True,
                             squeeze=False)
    for ax, number in zip(axes[:, 0], chosen):
        if number not in swe:
            raise SystemExit("render_series: station %d is not in the results" % number)
        # Shade the terms whose 24-hour mean temperature was above freezing.
        for k, t in enumerate(temp.get(number, [])):
            if t is not None and t >= 0.0 and k + 1 < len(terms):
                ax.axvspan(terms[k], terms[k + 1], color="#fde0c5", lw=0)
        ax.step(terms, swe[number], where="post", color="#1f4e9c", lw=1.8,
                label="snow water equivalent (model)")
        ax.set_ylabel("SWE, mm", color="#1f4e9c")
        ax.set_ylim(bottom=0)
        right = ax.twinx()
        right.step(terms, depth[number], where="post", color="#7a7a7a", lw=1.1,
                   label="snow depth (observed)")
        right.set_ylabel("depth, cm", color="#555555")
        right.set_ylim(bottom=0)
        lat, lon, h = info.get(number, (float("nan"), float("nan"), None))
        where = "%.2f N %.2f E" % (lat, lon) + (", %d m" % h if h is not None else "")
        ax.set_title("station %d (%s)" % (number, where), fontsize=10, loc="left")
        if ax is axes[0, 0]:
            lines = ax.get_lines() + right.get_lines()
            ax.legend(lines, [l.get_label() for l in lines], loc="upper left", fontsize=8)
    # A tick on the 1st, 8th, 15th and 22nd of each month (every day for a season of less
    # than two weeks), the month named at its first tick.
    # The season's first day gets a tick too, so the month it starts in is named even when
    # none of those days falls in it.
    first = terms[0].replace(hour=0)
    span = (terms[-1] - first).days
    days = set(range(1, 32)) if span < 14 else {1, 8, 15, 22}
    ticks = [first] + [first + datetime.timedelta(days=k) for k in range(3, span + 2)
                       if (first + datetime.timedelta(days=k)).day in days]
    axes[-1, 0].xaxis.set_major_locator(mticker.FixedLocator(mdates.date2num(ticks)))
    axes[-1, 0].xaxis.set_major_formatter(DaysWithMonths())
    fig.suptitle("Snow water equivalent and snow depth per term "
                 "(shaded: 24-hour mean temperature at or above 0 °C)", fontsize=10)
    fig.tight_layout()
    fig.savefig(args.out, dpi=110)
    print(" ".join(str(n) for n in chosen))


if __name__ == "__main__":
    main()
