#!/usr/bin/python3
"""Turns bench/out/times.tsv into the tables of RESULTS.md and the log-log growth plot.
Usage: report.py times.tsv RESULTS.md growth.png"""
import collections
import platform
import statistics
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402


def main():
    tsv, md, png = sys.argv[1:4]
    rows = [line.rstrip("\n").split("\t") for line in open(tsv)][1:]
    runs = collections.defaultdict(list)
    for kind, n, tool, _rep, secs, kb, status in rows:
        runs[(kind, int(n), tool)].append((float(secs), int(kb), status))
    med = {}
    lines = ["| case | n | tool | runs | median s | peak MB | vs meshfill |", "|---|---|---|---|---|---|---|"]
    for (kind, n, tool), rs in sorted(runs.items()):
        ok = [r for r in rs if r[2] == "ok"]
        if not ok:
            # "timeout" when the limit stopped every run, "fail" when the tool failed.
            lines.append(f"| {kind} | {n} | {tool} | {len(rs)} | {rs[-1][2]} | – | – |")
            continue
        m = statistics.median(r[0] for r in ok)
        med[(kind, n, tool)] = m
        peak = max(r[1] for r in ok) / 1024
        lines.append(f"| {kind} | {n} | {tool} | {len(ok)} | {m:.2f} | {peak:.0f} | RATIO |")
    out = []
    for line in lines:
        if "RATIO" in line:
            cells = [c.strip() for c in line.strip("|").split("|")]
            key = (cells[0], int(cells[1]), cells[2])
            mf = med.get((key[0], key[1], "meshfill"))
            ratio = f"{med[key] / mf:.2f}×" if mf and key[2] != "meshfill" else "–"
            line = line.replace("RATIO", ratio)
        out.append(line)
    # Growth over the tenfold step to each case's largest size (1M to 10M in a default run).
    growth = ["", "| case | tool | from n | to n | median s | growth |", "|---|---|---|---|---|---|"]
    for kind, tool in sorted({(k, t) for (k, _n, t) in med}):
        sizes = sorted(n for (k, n, t) in med if k == kind and t == tool)
        if len(sizes) >= 2 and sizes[-1] == 10 * sizes[-2]:
            a, b = med[(kind, sizes[-2], tool)], med[(kind, sizes[-1], tool)]
            growth.append(f"| {kind} | {tool} | {sizes[-2]} | {sizes[-1]} | {a:.2f} → {b:.2f} | "
                          f"{b / a:.1f}× |")
    with open(md, "w") as f:
        f.write("\n".join(out + growth) + "\n")

    plt.figure(figsize=(7, 5))
    for (kind, tool), style in [(("uniform", "meshfill"), "o-"), (("uniform", "cgal"), "s--"),
                                (("uniform", "cgal-fixed"), "s:"),
                                (("uniform", "scipy"), "^--"), (("uniform", "floor"), "x:"),
                                (("unit", "meshfill"), "o-"), (("lattice", "meshfill"), "o-"),
                                (("circle", "meshfill"), "o-"), (("refine", "meshfill"), "o-"),
                                (("clustered", "meshfill"), "o-"),
                                (("uniform-utm", "meshfill"), "d-.")]:
        pts = sorted((n, m) for (k, n, t), m in med.items() if k == kind and t == tool)
        if pts:
            plt.loglog([p[0] for p in pts], [p[1] for p in pts], style, label=f"{tool} {kind}")
    ns = [1e4, 1e7]
    plt.loglog(ns, [0.1 * n / 1e4 for n in ns], "k-", alpha=0.2, label="slope 1 (n)")
    plt.xlabel("points n (grid nodes ≈ n)")
    plt.ylabel("whole-process time, median (s)")
    plt.title(f"meshfill and its peers, {platform.node()}")
    plt.legend(fontsize=7)
    plt.grid(True, which="both", alpha=0.3)
    plt.savefig(png, dpi=100, bbox_inches="tight")


if __name__ == "__main__":
    main()
