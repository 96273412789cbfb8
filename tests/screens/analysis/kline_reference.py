#!/usr/bin/python3
"""Reference values of the K-line analysis screen's indicator pass, in double precision.

Usage: kline_reference.py bars.csv out.csv

bars.csv has the columns of the kit's reference script beside the bar record's tests (open, high, low, close,
volume, amount, w1, w2, w3; one bar a row, oldest first), whose values this script takes over: averages and
Bollinger bands from numpy windows with the population deviation (ddof 0, not pandas' rolling ddof 1), the
kit's own seeds as the chart shows them. On top it writes the exponential averages again with pandas
ewm(span=n, adjust=False), and the screen's bias against the 5-bar mean by hand: 0 while that mean is 0.
The induction panel's 8- and 22-bar means (sma8, sma22) come from the same numpy windows.
"""
import os
import sys
import tempfile

import numpy as np
import pandas as pd

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "stock"))
import indicator_reference  # noqa: E402


def main(source, target):
    with tempfile.TemporaryDirectory() as folder:
        kit = os.path.join(folder, "kit.csv")
        indicator_reference.main(source, kit)
        out = pd.read_csv(kit)
    close = pd.read_csv(source)["close"].to_numpy(np.float64)
    for n in (5, 10, 20, 23, 60, 120, 240):
        out[f"ema{n}"] = pd.Series(close).ewm(span=n, adjust=False).mean().to_numpy()
    # The induction panel's own 8- and 22-day averages of the close.
    for n in (8, 22):
        out[f"sma{n}"] = indicator_reference.window_mean(close, n)
    sma5 = out["sma5"].to_numpy(np.float64)
    out["bias5"] = np.divide((close - sma5) * 100.0, sma5, out=np.zeros(len(close)), where=sma5 != 0)
    out.to_csv(target, index=False, float_format="%.17g")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
