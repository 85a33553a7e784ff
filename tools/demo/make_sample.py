#!/usr/bin/env python3
"""Generates the bundled sample season: a stations file and the synoptic reports
of every term, in the data format of the substitute observation server.

The region is a mid-latitude plain (28-48 E, 50-62 N) crossed by a mountain
range.  The season starts on bare ground and runs through a cold spell with dry
snowfalls, drifting snow, a warm front with wet snow, a second cold spell and a
thaw with rain and melt, ending with a late snowfall in the north.  A handful of
stations send broken or missing reports so that every way the model screens
its input is exercised by a real run.

The output depends only on the options: the same options give the same bytes.

    make_sample.py                                   # the bundled sample, examples/
    make_sample.py --stations 12 --first-day 1 --days 2 --out examples/mini
"""

import argparse
import datetime
import math
import os
import random

MISSING = -9999
FIELDS = 33

LON_MIN, LON_MAX = 28.0, 48.0
LAT_MIN, LAT_MAX = 50.0, 62.0

# Crest line of the mountain range, (lon, lat) at both ends, and its highest point.
RIDGE_A = (40.5, 50.6)
RIDGE_B = (44.5, 57.8)
RIDGE_TOP_M = 2700.0
RIDGE_HALF_WIDTH_KM = 55.0

KM_PER_DEG = 111.2

# Daily mean temperature of the season at 56 N, 38 E, sea level: (day, degrees C),
# linear in between.  Day 0 starts at 00 UTC of the first date.
SEASON_T = [
    (0.0, -0.5), (1.4, -2.5), (2.5, -6.0), (4.0, -11.0), (5.5, -15.0),
    (7.0, -13.0), (8.2, -5.0), (9.0, 0.4), (9.9, 0.6), (10.6, -3.0),
    (12.0, -9.0), (13.0, -6.0), (14.5, -4.0), (15.5, -1.0), (16.5, 3.0),
    (18.0, 5.0), (19.5, 7.0), (21.0, 5.0), (22.0, 1.0), (23.0, -3.5),
    (24.0, -5.0), (40.0, -5.0),
]

# Precipitation events: start day, end day, total mm at the centre, centre
# latitude, latitude spread (degrees).  Snow or rain is decided by the
# temperature at each station and term.
EVENTS = [
    (1.70, 2.55, 16.0, 56.0, 6.0),   # first snowfall on bare ground, cold
    (4.20, 4.80, 8.0, 58.0, 3.5),    # light snow in the north, very cold
    (8.70, 9.80, 16.0, 55.0, 4.0),   # warm front: rain in the south, wet snow, dry snow in the north
    (12.45, 13.25, 12.0, 56.5, 5.0), # second cold spell
    (17.00, 18.75, 14.0, 55.0, 6.0), # rain on the snow during the thaw
    (22.40, 23.10, 8.0, 59.5, 2.5),  # late snowfall in the north
]

# Drifting snow: at this term the wind strips part of the cover off exposed
# plain stations.
DRIFT_DAY = 6.25


def interp(table, x):
    for (x0, y0), (x1, y1) in zip(table, table[1:]):
        if x0 <= x <= x1:
            return y0 + (y1 - y0) * (x - x0) / (x1 - x0)
    return table[-1][1]


def km_offset(lon, lat, lon0, lat0):
    dx = (lon - lon0) * KM_PER_DEG * math.cos(math.radians((lat + lat0) / 2))
    dy = (lat - lat0) * KM_PER_DEG
    return dx, dy


def ridge_position(lon, lat):
    """Distance (km) from the crest line and position along it (0..1)."""
    ax, ay = 0.0, 0.0
    bx, by = km_offset(RIDGE_B[0], RIDGE_B[1], RIDGE_A[0], RIDGE_A[1])
    px, py = km_offset(lon, lat, RIDGE_A[0], RIDGE_A[1])
    length2 = bx * bx + by * by
    s = max(0.0, min(1.0, (px * bx + py * by) / length2))
    cx, cy = ax + s * bx, ay + s * by
    return math.hypot(px - cx, py - cy), s


def terrain_height(lon, lat):
    plain = 110.0 + 7.0 * (lon - LON_MIN) + 45.0 * math.sin(lat * 1.7) * math.cos(lon * 0.9)
    dist, s = ridge_position(lon, lat)
    crest = RIDGE_TOP_M * math.sin(math.pi * (0.08 + 0.84 * s)) ** 0.7
    return plain + crest * math.exp(-(dist / RIDGE_HALF_WIDTH_KM) ** 2)


class Station:
    def __init__(self, number, lat, lon, height):
        self.number = number
        self.lat = lat
        self.lon = lon
        self.height = height
        self.t_offset = 0.0
        self.wet = 1.0
        # Snow state of the generator's own simple snow pack.
        self.swe = 0.0     # mm
        self.depth = 0.0   # cm


def place_stations(rng, count):
    """A few hundred stations with at least ~40 km between them, a string of
    them along the crest, numbered by latitude band."""
    points = []
    crest = max(3, count // 20)
    for k in range(crest):
        s = (k + 0.5) / crest
        lon = RIDGE_A[0] + s * (RIDGE_B[0] - RIDGE_A[0]) + rng.uniform(-0.12, 0.12)
        lat = RIDGE_A[1] + s * (RIDGE_B[1] - RIDGE_A[1]) + rng.uniform(-0.06, 0.06)
        points.append((lat, lon))
    min_km = 40.0 if count > 50 else 150.0
    tries = 0
    while len(points) < count:
        tries += 1
        if tries > 200000:
            raise SystemExit("cannot place %d stations" % count)
        lon = rng.uniform(LON_MIN + 0.3, LON_MAX - 0.3)
        lat = rng.uniform(LAT_MIN + 0.2, LAT_MAX - 0.2)
        if all(math.hypot(*km_offset(lon, lat, plon, plat)) >= min_km for plat, plon in points):
            points.append((lat, lon))
    stations = []
    used = set()
    for lat, lon in points:
        block = 22 + int((LAT_MAX - lat) / (LAT_MAX - LAT_MIN) * 12.0)
        while True:
            number = block * 1000 + rng.randint(1, 999)
            if number not in used:
                used.add(number)
                break
        height = max(5.0, terrain_height(lon, lat) + rng.uniform(-40.0, 40.0))
        st = Station(number, round(lat, 4), round(lon, 4), int(round(height)))
        st.t_offset = rng.gauss(0.0, 0.7)
        st.wet = rng.uniform(0.7, 1.3)
        stations.append(st)
    stations.sort(key=lambda s: s.number)
    return stations


def air_temperature(st, t_days, hour, rng):
    base = interp(SEASON_T, t_days)
    t = base - 0.9 * (st.lat - 56.0) - 0.12 * (st.lon - 38.0) - 6.5 * st.height / 1000.0
    # A slow wave of warmer and colder air moving across the region.
    t += 1.8 * math.sin(0.55 * st.lon - 1.3 * t_days) * math.cos(0.4 * st.lat + 0.3 * t_days)
    t += 2.5 * math.cos(2.0 * math.pi * (hour - 14.0) / 24.0)
    return t + st.t_offset + rng.gauss(0.0, 0.5)


def precipitation(st, t_days, rng):
    """Precipitation (mm) of the 3 hours that end at t_days."""
    total = 0.0
    for start, end, amount, lat_c, lat_spread in EVENTS:
        mid = t_days - 0.0625
        if start <= mid <= end:
            steps = (end - start) / 0.125
            spatial = math.exp(-((st.lat - lat_c) / lat_spread) ** 2)
            orographic = 1.0 + st.height / 2500.0
            total += amount / steps * spatial * orographic * st.wet * rng.uniform(0.6, 1.4)
    return total if total >= 0.05 else 0.0


def step_snow(st, t, p, dt_days):
    """Advances the generator's snow pack by one 3-hour step: the 'truth' the
    observers report.  Deliberately simple and independent of the model."""
    if p > 0.0:
        if t < 0.5:
            rho_fresh = 70.0 + 50.0 * math.exp(min(t, 0.0) / 2.6)
        elif t < 1.8:
            rho_fresh = 160.0
        else:
            rho_fresh = 0.0
        if rho_fresh > 0.0:
            st.swe += p
            st.depth += 100.0 * p / rho_fresh
        elif st.swe > 0.0:
            st.swe += 0.5 * p
    if st.depth <= 0.0:
        st.swe = st.depth = 0.0
        return
    rho = 100.0 * st.swe / st.depth
    rate = 0.05 * math.exp(0.08 * min(t, 0.0)) * max(0.0, 1.0 - rho / 450.0)
    st.depth *= 1.0 - rate * dt_days
    if t > 0.0:
        melt = min(st.swe, 3.0 * t * dt_days + (0.0125 * p * t if p > 0.0 else 0.0))
        ratio = (st.swe - melt) / st.swe
        st.swe -= melt
        # Melting snow gets denser: the depth shrinks faster than the water content.
        st.depth *= ratio ** 1.3
    if st.swe < 0.3:
        st.swe = st.depth = 0.0
        return
    st.depth = max(st.depth, 100.0 * st.swe / 480.0)


def encode_temperature(t):
    # The loader decodes (|v| - 1000) / 10: 877 is -12.3 degrees, 1123 is 12.3.
    return int(round(1000.0 + 10.0 * t))


def choose_special(stations, rng):
    """Picks the stations that misbehave.  Returns name -> station index."""
    south = [i for i, s in enumerate(stations) if s.lat < 58.0 and s.height < 400]
    plain = [i for i, s in enumerate(stations) if s.height < 400]
    picks = {}
    order = list(south)
    rng.shuffle(order)
    names = ["deep_on_bare", "depth_jump", "t_jump", "t_absurd", "silent_days",
             "no_depth", "silent_always", "no_temperature"]
    for name, idx in zip(names, order):
        picks[name] = idx
    # Stations the drifting snow reaches: exposed plain stations.
    taken = set(picks.values())
    drift = [i for i in plain if i not in taken and rng.random() < 0.3]
    return picks, set(drift)


def generate(args):
    rng = random.Random(args.seed)
    stations = place_stations(rng, args.stations)
    special, drift = choose_special(stations, rng)
    names_by_index = {idx: name for name, idx in special.items()}

    start = datetime.date.fromisoformat(args.start_date)
    last_day = args.first_day + args.days
    mak, dop = [], []   # lists of (date, requested hour, records)

    term = 0
    for day in range(last_day):
        for hour in range(0, 24, 3):
            term += 1
            t_days = day + hour / 24.0
            records = []
            for idx, st in enumerate(stations):
                t = air_temperature(st, t_days, hour, rng)
                p = precipitation(st, t_days, rng)
                st.precip12 = getattr(st, "precip12", 0.0) + p
                step_snow(st, t, p, 0.125)
                if idx in drift and abs(t_days - DRIFT_DAY) < 1e-9 and st.depth > 4.0:
                    keep = rng.uniform(0.4, 0.65)
                    st.depth *= keep
                    st.swe *= keep
                fields = [0] * FIELDS
                fields[0] = st.number // 1000
                fields[1] = st.number % 1000
                fields[4] = st.height
                fields[9] = encode_temperature(t)
                depth = int(round(st.depth)) if st.depth >= 0.5 else 0
                fields[32] = depth
                if hour in (6, 18):
                    fields[29] = int(round(st.precip12 * 10.0))
                    st.precip12 = 0.0
                else:
                    fields[29] = MISSING
                # Ordinary gaps: a lost report, a missing temperature or depth.
                r = rng.random()
                if r < 0.012:
                    continue
                if r < 0.020:
                    fields[9] = MISSING
                elif r < 0.028:
                    fields[32] = MISSING

                name = names_by_index.get(idx)
                if name == "deep_on_bare" and day == 1 and hour == 3:
                    fields[32] = 95          # deep snow reported on bare ground
                elif name == "depth_jump" and day == 10 and hour == 12 and depth > 0:
                    fields[32] = depth + 90  # a jump no snowfall explains
                elif name == "t_jump" and day == 6 and hour == 12:
                    fields[9] = encode_temperature(14.0)   # 25 degrees off its neighbours
                elif name == "t_absurd" and day == 7 and hour == 9:
                    fields[9] = encode_temperature(85.0)   # outside any plausible range
                elif name == "silent_days" and 11 * 8 <= term - 1 < 13 * 8 + 4:
                    continue                 # station off the air for two and a half days
                elif name == "no_depth" and 14 <= day <= 15:
                    fields[32] = MISSING     # snow depth not measured for two days
                elif name == "silent_always":
                    continue                 # a closed station still on the list
                elif name == "no_temperature" and 19 <= day <= 20:
                    fields[9] = MISSING      # thermometer broken for two days
                records.append(fields)
            if day < args.first_day:
                continue
            date = start + datetime.timedelta(days=day - args.first_day)
            if hour % 6 == 0:
                mak.append((date, hour, records))
            else:
                dop.append((date, hour - 3, records))
    return stations, special, mak, dop


def write_obs(path, terms, what):
    with open(path, "w", newline="\n") as f:
        f.write("# %s: synoptic reports, one record per station and term\n" % what)
        f.write("# fields: 1-2 station number (thousands, rest), 5 height m, 10 temperature 1000+10*T,\n")
        f.write("#         30 precipitation 0.1 mm (06 and 18, 12 hours), 33 snow depth cm; -9999 missing\n")
        f.write("fields %d\n" % FIELDS)
        f.write("scale 0\n")
        for date, hour, records in terms:
            f.write("term %s %d\n" % (date.strftime("%Y%m%d"), hour))
            for rec in records:
                f.write(" ".join(str(v) for v in rec))
                f.write("\n")


def write_stations(path, stations):
    with open(path, "w", newline="\n") as f:
        f.write("number latitude longitude height\n")
        for st in stations:
            f.write("%5d %8.4f %8.4f %5d\n" % (st.number, st.lat, st.lon, st.height))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--seed", type=int, default=20230225)
    ap.add_argument("--stations", type=int, default=240)
    ap.add_argument("--first-day", type=int, default=0,
                    help="first day of the season written out (the weather before it is still simulated)")
    ap.add_argument("--days", type=int, default=24)
    ap.add_argument("--start-date", default="2023-02-25",
                    help="date of the first day written out")
    ap.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                  "..", "..", "examples"))
    args = ap.parse_args()
    if args.stations < 4 or args.days < 1 or args.first_day < 0:
        ap.error("need at least 4 stations and 1 day")

    stations, special, mak, dop = generate(args)
    out = os.path.normpath(args.out)
    os.makedirs(os.path.join(out, "obs", "SHOT"), exist_ok=True)
    write_stations(os.path.join(out, "stations.txt"), stations)
    write_obs(os.path.join(out, "obs", "SHOT", "SYNOPMAK.txt"), mak, "main hours 00 06 12 18")
    write_obs(os.path.join(out, "obs", "SHOT", "SYNOPDOP.txt"), dop,
              "intermediate hours 03 09 15 21, filed under the main hour three hours before")
    print("%d stations, %d days from %s -> %s" % (len(stations), args.days, args.start_date, out))
    for name in sorted(special):
        print("  %-15s station %d" % (name, stations[special[name]].number))


if __name__ == "__main__":
    main()
