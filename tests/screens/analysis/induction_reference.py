#!/usr/bin/python3
"""Reference values of the Drexo induction panel's own cells, in double precision.

Usage: induction_reference.py bars.csv out.csv

bars.csv: open, high, low, close (one bar a row, oldest first). Written: sma5, sma20 from numpy windows,
ema23 from pandas ewm(span=23, adjust=False), the 20-bar bands at one and two population deviations (ddof 0),
the true range (0 on the first bar, which has no close before it), atr20 and openSma20 as 20-bar numpy means
(0 before the twentieth bar), the weighted price, weightedMomentum against sma20 from the sixth bar on,
openDeviation where atr20 is above 0, and bias5 against sma5; the bias and the momentum are 0 while their
mean is 0.
"""
import sys

import numpy as np
import pandas as pd


def window_mean(values, n):
    out = np.zeros(len(values))
    for i in range(n - 1, len(values)):
        out[i] = values[i - n + 1:i + 1].mean()
    return out


def window_std(values, n):
    out = np.zeros(len(values))
    for i in range(n - 1, len(values)):
        out[i] = values[i - n + 1:i + 1].std(ddof=0)
    return out


def main(source, target):
    bars = pd.read_csv(source)
    o, h, l, c = (bars[k].to_numpy(np.float64) for k in ("open", "high", "low", "close"))
    out = pd.DataFrame()
    sma5 = window_mean(c, 5)
    sma20 = window_mean(c, 20)
    out["sma5"] = sma5
    out["sma20"] = sma20
    out["ema23"] = pd.Series(c).ewm(span=23, adjust=False).mean().to_numpy()
    deviation = window_std(c, 20)
    for width in (1, 2):
        out[f"bollUpper{width}"] = np.where(sma20 != 0, sma20 + width * deviation, 0)
        out[f"bollLower{width}"] = np.where(sma20 != 0, sma20 - width * deviation, 0)
    previous = np.concatenate(([c[0]], c[:-1]))
    tr = np.maximum(h, previous) - np.minimum(l, previous)
    tr[0] = 0  # no close before the first bar
    out["trueRange"] = tr
    atr20 = window_mean(tr, 20)
    open20 = window_mean(o, 20)
    out["atr20"] = atr20
    out["openSma20"] = open20
    weighted = (2 * c + h + l) / 4
    out["weightedPrice"] = weighted
    momentum = np.zeros(len(c))
    for i in range(5, len(c)):
        momentum[i] = (weighted[i] - weighted[i - 5]) * 100 / sma20[i] if sma20[i] != 0 else 0
    out["weightedMomentum"] = momentum
    deviation_open = np.zeros(len(c))
    for i in range(len(c)):
        deviation_open[i] = (c[i] - open20[i]) * 4 / atr20[i] if atr20[i] > 0 else 0
    out["openDeviation"] = deviation_open
    out["bias5"] = np.divide((c - sma5) * 100.0, sma5, out=np.zeros(len(c)), where=sma5 != 0)
    out.to_csv(target, index=False, float_format="%.17g")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
