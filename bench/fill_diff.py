#!/usr/bin/python3
"""Compares two destination files (x, y, value lines in "%f" form) node by node.

Usage: fill_diff.py REFERENCE CANDIDATE
Prints one line: nodes, nodes whose x or y text differs, nodes whose value differs by exactly
one unit of the sixth decimal, nodes whose value differs by more, the largest difference in
units ("-" when no value line could be read as a number), and what else went wrong ("-" when
nothing did). Values are compared as the printed decimals, read as integers with the point
removed: a float would blur the last digit, which is the unit being counted.
"""
import sys


def lines(path):
    with open(path) as f:
        text = f.read()
    if text.endswith("\n"):
        text = text[:-1]
    return text.split("\n") if text else []


def units(text):
    """The "%f" text as an integer count of millionths; None when it is not in that form."""
    whole, point, frac = text.partition(".")
    if not point or len(frac) != 6 or not frac.isdigit():
        return None
    try:
        return int(whole + frac) if whole not in ("", "-") else None
    except ValueError:
        return None


def main():
    ref, cand = lines(sys.argv[1]), lines(sys.argv[2])
    notes = []
    if len(ref) % 3 or len(cand) % 3:
        notes.append("line-count-not-a-multiple-of-3")
    if len(ref) != len(cand):
        notes.append(f"nodes:{len(ref) // 3}-against-{len(cand) // 3}")
    nodes = min(len(ref), len(cand)) // 3
    ref, cand = ref[: 3 * nodes], cand[: 3 * nodes]
    xy = sum(1 for a, b, c, d in zip(ref[0::3], cand[0::3], ref[1::3], cand[1::3])
             if a != b or c != d)
    one = over = unreadable = 0
    largest = None
    for a, b in zip(ref[2::3], cand[2::3]):
        if a == b:
            continue
        ua, ub = units(a), units(b)
        if ua is None or ub is None:
            unreadable += 1
            over += 1
            continue
        d = abs(ua - ub)
        largest = d if largest is None else max(largest, d)
        if d == 1:
            one += 1
        elif d > 1:
            over += 1
    if unreadable:
        notes.append(f"unreadable-values:{unreadable}")
    if largest is None and not unreadable:
        largest = 0
    print(nodes, xy, one, over, "-" if largest is None else largest,
          ",".join(notes) if notes else "-")


if __name__ == "__main__":
    main()
