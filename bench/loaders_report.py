#!/usr/bin/python3
"""Turns bench/out/loaders.tsv into the markdown tables of bench/out/loaders.md.
Usage: loaders_report.py loaders.tsv identity.txt loaders.md "WORKLOAD"

barucalc: medians per tool, and barucalc's time over the floor's, as the median of the
ratios of the runs side by side in one repetition (the machine is shared and noisy, so
ratios of runs next to each other say more than ratios of medians).
db2baru: the loader's CPU (user+sys of its process) as a share of the run's wall time, its
user time alone (its own decoding, matching, reduction and writing; sys is mostly the
kernel copying the received bytes), the server's CPU in the same run, and the loader's CPU
less that of the receive floor (the same exchanges, the blocks received and dropped).
"""
import collections
import platform
import statistics
import sys


def main():
    tsv, identity, md, workload = sys.argv[1:5]
    rows = [line.rstrip("\n").split("\t") for line in open(tsv)][1:]
    runs = collections.defaultdict(list)
    by_rep = collections.defaultdict(dict)
    for part, tool, rep, wall, user, sys_, kb, server in rows:
        run = {"wall": float(wall), "user": float(user), "sys": float(sys_), "kb": int(kb),
               "server": None if server == "-" else float(server)}
        runs[(part, tool)].append(run)
        by_rep[(part, rep)][tool] = run
    med = lambda xs: statistics.median(xs)  # noqa: E731
    out = [f"Workload: {workload}; host {platform.node()}, {platform.machine()}.", ""]

    out += ["### barucalc: one term against the floor of its file work", "",
            "| tool | runs | median wall s | median user s | median sys s | peak RSS MB | wall / floor |",
            "|---|---|---|---|---|---|---|"]
    baru_tools = [t for (p, t) in runs if p == "barucalc"]
    ratios = {}
    for tool in baru_tools:
        rs = runs[("barucalc", tool)]
        pairs = [r[tool]["wall"] / r["floor"]["wall"] for (p, _), r in by_rep.items()
                 if p == "barucalc" and tool in r and "floor" in r and r["floor"]["wall"] > 0]
        ratio = med(pairs) if pairs and tool != "floor" else None
        ratios[tool] = ratio
        out.append(f"| {tool} | {len(rs)} | {med(r['wall'] for r in rs):.2f} | "
                   f"{med(r['user'] for r in rs):.2f} | {med(r['sys'] for r in rs):.2f} | "
                   f"{max(r['kb'] for r in rs) / 1024:.0f} | "
                   f"{'–' if ratio is None else f'{ratio:.2f}×'} |")
    if ratios.get("barucalc") is not None:
        verdict = "holds" if ratios["barucalc"] <= 2.0 else "does NOT hold"
        out += ["", f"Goal barucalc ≤ 2 × floor: **{verdict}** "
                    f"(median of per-repetition ratios {ratios['barucalc']:.2f})."]

    out += ["", "### db2baru: the loader's share of a run against the substitute server", "",
            "| tool | runs | median wall s | median user+sys s | CPU / wall | user / wall | "
            "server CPU s | peak RSS MB |",
            "|---|---|---|---|---|---|---|---|"]
    shares = {}
    for tool in [t for (p, t) in runs if p == "db2baru"]:
        rs = runs[("db2baru", tool)]
        share = med((r["user"] + r["sys"]) / r["wall"] for r in rs)
        user_share = med(r["user"] / r["wall"] for r in rs)
        shares[tool] = (share, user_share)
        out.append(f"| {tool} | {len(rs)} | {med(r['wall'] for r in rs):.2f} | "
                   f"{med(r['user'] + r['sys'] for r in rs):.3f} | {100 * share:.0f} % | "
                   f"{100 * user_share:.0f} % | {med(r['server'] for r in rs):.2f} | "
                   f"{max(r['kb'] for r in rs) / 1024:.0f} |")
    own = [(r["db2baru"]["user"] + r["db2baru"]["sys"] - r["receive-floor"]["user"]
            - r["receive-floor"]["sys"]) / r["db2baru"]["wall"]
           for (p, _), r in by_rep.items()
           if p == "db2baru" and "db2baru" in r and "receive-floor" in r and r["db2baru"]["wall"] > 0]
    if "db2baru" in shares:
        share, user_share = shares["db2baru"]
        if own:
            out += ["", f"The loader's own work, its CPU less the receive floor's (the same "
                        f"exchanges, the blocks only received), is {100 * med(own):.0f} % of its "
                        f"run's wall time (median over the repetitions): "
                        f"**{'holds' if med(own) < 0.10 else 'does NOT hold'}** by this measure."]
        out += ["", f"Goal loader's own work < 10 % of the run: "
                    f"**{'holds' if share < 0.10 else 'does NOT hold'}** counting all its CPU "
                    f"({100 * share:.0f} %); "
                    f"{'holds' if user_share < 0.10 else 'does NOT hold'} counting its user time "
                    f"({100 * user_share:.0f} %)."]

    lines = [line.split() for line in open(identity) if line.strip()]
    out += ["", "### Bytes written (sha256, first 16 hex digits)", ""]
    for part in ("barucalc", "db2baru"):
        prints = {" ".join(line[1:]) for line in lines if line[0].startswith(part)}
        tools = sorted({line[0] for line in lines if line[0].startswith(part)})
        if not prints:
            continue
        same = "identical in every run" if len(prints) == 1 else "DIFFERENT between runs"
        out.append(f"- {', '.join(tools)}: {same}: {' / '.join(sorted(prints))}")
    with open(md, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
