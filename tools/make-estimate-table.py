#!/usr/bin/env python3
# Writes media/estimate.txt: for each trading minute 09:00..13:30 the multiple that turns the volume traded
# so far into an estimate of the whole day's volume.
#
# The day's volume is modelled as an opening call auction, a continuous session whose per-minute volume is
# heavy after the open, flattens out and picks up again towards 13:25, and a closing call auction at 13:30.
# From 13:25 to 13:29 orders are only collected, so nothing trades and the multiple stays put; the closing
# match at 13:30 completes the day, where the multiple is exactly 1.
#
# Usage: tools/make-estimate-table.py [output path]   (default: media/estimate.txt beside this folder)

import math
import os
import sys

OPEN_AUCTION = 0.030     # share of the day matched at 09:00
CLOSE_AUCTION = 0.090    # share of the day matched at 13:30
CONTINUOUS_MINUTES = 265  # 09:00 .. 13:24
OPEN_BURST, OPEN_DECAY = 2.6, 22.0    # extra volume after the open and its decay in minutes
CLOSE_BURST, CLOSE_RISE = 0.9, 18.0   # extra volume before the closing auction and its rise in minutes


def minute_weights():
    last = CONTINUOUS_MINUTES - 1
    return [1.0 + OPEN_BURST * math.exp(-m / OPEN_DECAY) + CLOSE_BURST * math.exp(-(last - m) / CLOSE_RISE)
            for m in range(CONTINUOUS_MINUTES)]


def rows():
    weights = minute_weights()
    scale = (1.0 - OPEN_AUCTION - CLOSE_AUCTION) / sum(weights)
    done = OPEN_AUCTION
    out = []
    for m in range(271):  # 09:00 .. 13:30
        if m < CONTINUOUS_MINUTES:
            done += weights[m] * scale
        elif m == 270:
            done = 1.0
        hhmm = (9 + m // 60) * 100 + m % 60
        out.append((hhmm, 1.0 / done))
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "media", "estimate.txt")
    lines = ["id\ttype\tTime\tMultiple"]
    lines += ["%d\t6\t%d\t%.4f" % (hhmm, hhmm, multiple) for hhmm, multiple in rows()]
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("utf-8"))


if __name__ == "__main__":
    main()
