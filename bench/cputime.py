#!/usr/bin/env python3
"""Runs a command and writes "wall user sys maxrss_kb" to OUTFILE, like GNU time's
"%e %U %S %M" but with the CPU times to the microsecond: a loader run of 0.2 s uses some
0.04 s of CPU, which time's hundredths would round by a quarter.

Usage: cputime.py OUTFILE COMMAND [ARG...]   (the command's output passes through)
"""
import os
import sys
import time


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: cputime.py OUTFILE COMMAND [ARG...]")
    start = time.monotonic()
    pid = os.fork()
    if pid == 0:
        try:
            os.execvp(sys.argv[2], sys.argv[2:])
        finally:
            os._exit(127)
    _, status, usage = os.wait4(pid, 0)
    wall = time.monotonic() - start
    with open(sys.argv[1], "w") as out:
        out.write(f"{wall:.4f} {usage.ru_utime:.6f} {usage.ru_stime:.6f} {usage.ru_maxrss}\n")
    sys.exit(os.waitstatus_to_exitcode(status))


if __name__ == "__main__":
    main()
