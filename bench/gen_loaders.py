#!/usr/bin/python3
"""Writes the seeded workloads of the loader benchmark (bench/loaders.sh).

Usage:
  gen_loaders.py baru N OUTDIR
      Two model input files for N stations, OUTDIR/baru-1.txt and OUTDIR/baru-2.txt:
      the first lays packs of about 50 cm on bare ground (run over no history it
      makes the benchmark's history), the second is the measured term, cold, with
      the depths a few centimetres up or down.
  gen_loaders.py obs N RECORDS OUTDIR
      A stations file of N stations (OUTDIR/stations.txt) and the data of the
      substitute server (OUTDIR/db/SHOT/SYNOPMAK.txt, SYNOPDOP.txt) with RECORDS
      records in each of the nine terms that end at 2023-03-20 21 h.  A term holds
      reports of 95 % of the stations (the others are silent that term) and of
      stations that are not in the list, in shuffled order, so the loader has to
      match every record.

The same arguments give the same bytes.
"""
import os
import random
import sys

MISSING = -9999
FIELDS = 33


def write_baru(n, outdir):
    rng = random.Random(20240901 + n)
    header = "".join(f"{label:>10}" for label in
                     ("id", "lon", "lat", "height", "snowDepth", "maxT", "averageT", "p24Sum",
                      "defSwe", "defRho")) + "\n"
    stations = []
    for i in range(n):
        number = 10000 + i  # distinct, and within 9 characters
        lon = rng.uniform(28.0, 48.0)
        lat = rng.uniform(50.0, 62.0)
        height = rng.uniform(50.0, 1800.0)
        depth = rng.gauss(50.0, 6.0)
        stations.append((number, lon, lat, height, depth))
    line = "%10d%10.4f%10.4f%10.3f%10.3f%10.3f%10.3f%10.3f%10.3f%10.3f\n"
    for term in (1, 2):
        rows = [header]
        for number, lon, lat, height, depth in stations:
            if term == 2:
                depth += rng.uniform(-3.0, 3.0)
            max_t = rng.uniform(-8.0, -1.0)
            mean_t = max_t - rng.uniform(1.0, 6.0)
            p24 = rng.choice((0.0, 0.0, rng.uniform(0.1, 6.0)))
            rows.append(line % (number, lon, lat, height, max(depth, 0.0), max_t, mean_t, p24,
                                MISSING, MISSING))
        with open(os.path.join(outdir, f"baru-{term}.txt"), "w") as f:
            f.write("".join(rows))


# The nine terms of the 24 hours that end at 2023-03-20 21 h, as the server files them:
# (file, date, requested hour); the 03/09/15/21 reports go under the main hour before.
TERMS = [("SYNOPDOP", 20230319, 18)] + [
    ("SYNOPMAK" if h % 6 == 0 else "SYNOPDOP", 20230320, h if h % 6 == 0 else h - 3)
    for h in range(0, 24, 3)]


def report(rng, number, height, snow, temp):
    values = [0] * FIELDS
    values[0], values[1] = divmod(number, 1000)
    values[4] = height
    values[9] = 1000 + int(round(10 * temp))  # 877 is -12.3 degrees
    values[29] = rng.choice((0, 0, 0, rng.randint(1, 60)))
    values[32] = snow
    if rng.random() < 0.03:
        values[rng.choice((4, 9, 29, 32))] = MISSING
    return " ".join(str(v) for v in values)


def write_obs(n, records, outdir):
    rng = random.Random(20240902 + n + records)
    # Five-digit station indexes, as the reports carry them (thousands and remainder).
    numbers = rng.sample(range(10000, 100000), n + records)
    listed, others = numbers[:n], numbers[n:]
    stations = []
    with open(os.path.join(outdir, "stations.txt"), "w") as f:
        f.write("index      lat      lon\n")
        for number in listed:
            lat, lon = rng.uniform(50.0, 62.0), rng.uniform(28.0, 48.0)
            stations.append((number, rng.randint(50, 1800), rng.randint(20, 80)))
            f.write(f"{number:>5} {lat:8.4f} {lon:8.4f}\n")
    texts = {"SYNOPMAK": [], "SYNOPDOP": []}
    for name in texts:
        texts[name].append(f"# Seeded benchmark reports, {n} stations\nfields {FIELDS}\nscale 0\n")
    for file, date, hour in TERMS:
        heard = rng.sample(stations, min(n, int(records * 0.95)))
        rows = [report(rng, number, height, snow + rng.randint(-2, 2), rng.uniform(-12.0, 1.0))
                for number, height, snow in heard]
        rows += [report(rng, number, rng.randint(50, 1800), rng.randint(0, 80),
                        rng.uniform(-12.0, 1.0))
                 for number in rng.sample(others, records - len(heard))]
        rng.shuffle(rows)
        texts[file].append(f"term {date} {hour}\n" + "\n".join(rows) + "\n")
    db = os.path.join(outdir, "db", "SHOT")
    os.makedirs(db, exist_ok=True)
    for name, parts in texts.items():
        with open(os.path.join(db, f"{name}.txt"), "w") as f:
            f.write("".join(parts))


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "baru":
        os.makedirs(sys.argv[3], exist_ok=True)
        write_baru(int(sys.argv[2]), sys.argv[3])
    elif len(sys.argv) == 5 and sys.argv[1] == "obs":
        os.makedirs(sys.argv[4], exist_ok=True)
        write_obs(int(sys.argv[2]), int(sys.argv[3]), sys.argv[4])
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main()
