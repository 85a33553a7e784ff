"""Readers for the files the chain writes, shared by the demo helpers.

The model input file and the result file are fixed-width tables of 10-character
fields.  They are read by position rather than by splitting on blanks, because
a value that fills its whole field leaves no blank before it.
"""

MISSING = -9999.0
WIDTH = 10


def _fields(line):
    line = line.rstrip("\n")
    return [line[i:i + WIDTH] for i in range(0, len(line), WIDTH)]


def _number(text):
    text = text.strip()
    if not text or text.startswith("*"):
        return float("nan")     # a value that did not fit its field
    return float(text)


def read_model_input(path):
    """Returns {station number: dict} from a model input file."""
    names = ["lon", "lat", "height", "snowDepth", "maxT", "averageT", "p24Sum", "defSwe", "defRho"]
    stations = {}
    with open(path) as f:
        f.readline()
        for line in f:
            if not line.strip():
                continue
            parts = _fields(line)
            if len(parts) < 10:
                raise ValueError("%s: short record: %r" % (path, line))
            record = {name: _number(p) for name, p in zip(names, parts[1:10])}
            stations[int(parts[0])] = record
    return stations


def read_result(path):
    """Returns a list of (station number, lon, lat, swe, rho) from a result file.

    With more than ten output layers the header and every station continue on
    further lines (ten layers a line); those lines are skipped here."""
    with open(path) as f:
        lines = [line.rstrip("\n") for line in f if line.strip()]
    if not lines or lines[0].split()[:5] != ["id", "lon", "lat", "swe", "rho"]:
        raise ValueError("%s: not a result file" % path)
    labels = 0
    n_header = 0
    for line in lines:
        words = line.split()
        if not words[0][0].isalpha():
            break
        labels += len(words)
        n_header += 1
    layers = (labels - 5) // 2
    per_station = 1 + max(0, (layers - 1) // 10)
    rows = []
    for k in range(n_header, len(lines), per_station):
        parts = _fields(lines[k])
        rows.append((int(parts[0]), _number(parts[1]), _number(parts[2]),
                     _number(parts[3]), _number(parts[4])))
    return rows


def read_stations(path):
    """Returns a list of (number, lat, lon, height or None) from a stations file."""
    out = []
    with open(path) as f:
        f.readline()
        for line in f:
            parts = line.replace(",", " ").split()
            if len(parts) < 3:
                continue
            height = float(parts[3]) if len(parts) > 3 else None
            out.append((int(parts[0]), float(parts[1]), float(parts[2]), height))
    return out


def read_grid_values(path):
    """Reads the interpolator's output (x, y, value lines) into
    (xs, ys, rows): sorted distinct x and y and rows[iy][ix] of values."""
    with open(path) as f:
        numbers = [float(line) for line in f if line.strip()]
    if len(numbers) % 3:
        raise ValueError("%s: not a whole number of nodes" % path)
    nodes = [numbers[i:i + 3] for i in range(0, len(numbers), 3)]
    xs = sorted({round(n[0], 6) for n in nodes})
    ys = sorted({round(n[1], 6) for n in nodes})
    ix = {x: i for i, x in enumerate(xs)}
    iy = {y: i for i, y in enumerate(ys)}
    rows = [[float("nan")] * len(xs) for _ in ys]
    for x, y, v in nodes:
        rows[iy[round(y, 6)]][ix[round(x, 6)]] = v
    return xs, ys, rows
