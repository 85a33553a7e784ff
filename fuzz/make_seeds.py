#!/usr/bin/env python3
"""Writes the seed corpora under fuzz/corpus/ from the test fixtures.

Usage: python3 fuzz/make_seeds.py OBSSERVER_BINARY
The client's seeds are recorded from a conversation with the substitute
observation server (tools/obsserver), so they are answers a server really
sends; the other seeds are small files shaped like the fixtures of the tests.
"""
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
CORPUS = os.path.join(HERE, "corpus")


def put(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode()
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


MODEL_INPUT = (
    "        id       lon       lat    height snowDepth      maxT  averageT    p24Sum    defSwe    defRho\n"
    "     27612   37.6200   55.7500   150.000     8.000     6.000    -4.400     0.000 -9999.000 -9999.000\n"
    "     34560   46.0300   51.5500   200.000    15.000     0.000   -10.000     2.000 -9999.000 -9999.000\n"
    "     26063   30.3000   59.9700    10.000    40.000    -5.000    -5.125     1.000 -9999.000 -9999.000\n"
    "     28440   60.6000   56.8000   180.000     0.000     0.000    -3.500     3.500 -9999.000 -9999.000\n"
)
SPREAD = "header\n1 2.5, 3 1.5E+01\n-9999 0 0 0 1D2 NaN extra\n2,0,0,1,0,0,0,0,Inf,-Infinity\n"
SATELLITE = "lon lat snow\n37.5 55.7 1.0\n46.0, 51.5, 0\n30.3\n59.9 1.0E+02\n"
STATIONS = "index      lat      lon\n27612  55.7500  37.6200\n34560  51.5500  46.0300\n26063, 59.97, 30.3\n"
SETTINGS = [
    "&BARUCALC\n POINTSCOUNT = 4, SATELLITEDATACOUNT = 0, SWERHOLAYERSCOUNT = 2\n"
    " YEAR = 2013, MONTH = 1, DAY = 15, HOUR = 6\n"
    " FILENAME_HISTORY = 'history.bin', FILENAME_BARUIN = 'baru.in'\n"
    " FILENAME_BARURESULT = 'result.txt', FILENAME_SATELLITEDATA = 'sat.txt'\n/\n",
    "&OTHER x = 1 /\n&barucalc pointscount=+7 ! a comment\n filename_history=\"it\"\"s\" /\n",
    "&BARUCALC DBNAME = 'SHOT', DBHOST = 'localhost      ', YEAR = 2147483648 /\n",
    "&DB2BARU STATIONSCOUNT=3 /\n&barucalc dbname='SYNOP', dbhost='observations.example',"
    " year=12345, swerholayerscount=-1\n/\n",
]


# Two stations' reports of one term, as the substitute server's data file.
OBSERVATIONS = """fields 33
scale %d
term 20130114 6
27 612 0 0 150 0 0 0 0 800 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 -9999 0 0 0
34 560 0 0 -9999 0 0 0 0 -9999 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 25 0 0 12
"""


def history(entries):
    out = b""
    for depth, cells in entries:
        out += struct.pack("<i", depth)
        for density, mode in cells:
            out += struct.pack("<dd", density, mode)
    return out


def record_conversation(obsserver):
    """The server's side of the loader's conversation, as one byte stream."""
    data = tempfile.mkdtemp()
    try:
        for name, scale in (("SHOT", 0), ("SYNP", 1)):
            os.makedirs(os.path.join(data, name))
            for file in ("SYNOPMAK", "SYNOPDOP"):
                with open(os.path.join(data, name, file + ".txt"), "w") as f:
                    f.write(OBSERVATIONS % scale)
        server = subprocess.Popen([obsserver, "--data", data], stdout=subprocess.PIPE, text=True)
        try:
            port = int(server.stdout.readline().split()[1])
            conn = socket.create_connection(("127.0.0.1", port))
            stream = b""
            for message in [b"1", b"1", b"12 5 SYNP", b"3", b"SYNP 5 SYNOPMAK", b"7",
                            b"SYNP 5 SYNOPMAK 2013 1 14 6 0", b"2", b"SHOT 5 SYNOPDOP", b"4",
                            b"SHOT 5 SYNOPDOP 20130114 6", b"0"]:
                conn.sendall(message)
                time.sleep(0.2)
                conn.setblocking(False)
                try:
                    while True:
                        piece = conn.recv(65536)
                        if not piece:
                            break
                        stream += piece
                except BlockingIOError:
                    pass
                conn.setblocking(True)
            conn.close()
        finally:
            server.terminate()
            server.wait()
    finally:
        shutil.rmtree(data)
    return stream


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    for i, text in enumerate(SETTINGS):
        put("namelist_fuzz", "settings%d.nl" % i, text)
    put("list_reader_fuzz", "model_input", b"\x19" + MODEL_INPUT.encode())
    put("list_reader_fuzz", "spread", b"\x19" + SPREAD.encode())
    put("list_reader_fuzz", "stations", b"\x12" + STATIONS.encode())
    put("list_reader_fuzz", "satellite", b"\x02" + SATELLITE.encode())
    put("meteo_input_fuzz", "four_stations", b"\x04" + MODEL_INPUT.encode())
    put("meteo_input_fuzz", "spread", b"\x02" + SPREAD.encode())
    put("satellite_fuzz", "three_points", b"\x03" + SATELLITE.encode())
    put("satellite_fuzz", "header_only", b"\x01lon lat snow\n")
    put("history_fuzz", "three_stations",
        history([(3, [(100, 1), (200, 1), (300, 0)]), (0, []), (-1, []), (1, [(250.5, 0)])]))
    put("history_fuzz", "empty", b"")
    put("meshfill_source_fuzz", "triangle", "0\n0\n1\n4\n0\n5\n0\n4\n9\n")
    put("meshfill_source_fuzz", "spellings_and_trailing_text",
        "0\n0\n1\n4.5  trailing\n-0\n5e0\n0x1p2\n4\n9\n1\n1\n+2\n\nnot read\n")
    put("meshfill_source_fuzz", "on_one_line", "0\n0\n1\n1\n1\n2\n2\n2\n3\n3\n3\n4\n")
    put("meshfill_source_fuzz", "square_grid",
        "".join("%d\n%d\n%d\n" % (x, y, x * y) for x in range(4) for y in range(4)))
    put("meshfill_grid_fuzz", "two_by_four",
        "2\n4\n0\n0\n1\n1\n2\n1\n4\n0\n0\n4\n1\n2.5\n5\n5\n-1\n0\n")
    put("meshfill_grid_fuzz", "extra_lines", "1\n1\n1\n1\nnot\na\nnode\n")
    put("meshfill_grid_fuzz", "empty_extent", "0\n3\n")
    stream = record_conversation(sys.argv[1])
    put("remdb_answers_fuzz", "loader_conversation", stream)
    put("remdb_answers_fuzz", "refused", b"  0" + b"1" + b"  2        0")
    put("stations_fuzz", "three_stations", b"\x03" + STATIONS.encode())
    with open(os.path.join(ROOT, "db2baru", "testdata", "e2e", "stations.txt"), "rb") as f:
        put("stations_fuzz", "e2e_stations", b"\x06" + f.read())


if __name__ == "__main__":
    main()
