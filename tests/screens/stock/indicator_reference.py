#!/usr/bin/python3
"""Reference values of the chart indicators, in double precision, for the kit's test.

Usage: indicator_reference.py bars.csv out.csv

bars.csv has the columns open, high, low, close, volume, amount, w1, w2, w3 (one bar a row, oldest first);
out.csv gets one column per indicator cell, named as the bar record names it. Averages and Bollinger bands
come from numpy windows (population deviation), the exponential averages from pandas
ewm(alpha=2/(n+1), adjust=False), whose first value is the first input as the kit seeds it (the Keltner
middle line from bar 1 on). The kit's own seeds (RSI's first value, K and D from 50, the MACD signal from 0,
ATR and directional movement as plain means until their period) are written out here as the chart shows
them.
"""
import sys

import numpy as np
import pandas as pd
from numpy.lib.stride_tricks import sliding_window_view

WINDOWS = (5, 10, 20, 60, 120, 240)


def window_mean(values, n):
    out = np.zeros(len(values))
    if len(values) >= n:
        out[n - 1:] = sliding_window_view(values, n).mean(axis=1)
    return out


def ewm(values, alpha):
    return pd.Series(values).ewm(alpha=alpha, adjust=False).mean().to_numpy()


def seeded_ewm(seed, values, alpha):
    """The average over values whose start value is `seed` (not the first input)."""
    return ewm(np.concatenate([[seed], values]), alpha)[1:]


def rsi(close, n):
    count = len(close)
    up, down, value = np.zeros(count), np.zeros(count), np.zeros(count)
    if count < n + 1:
        return value, up, down
    moves = np.diff(close)  # moves[j] is the move of bar j + 1
    first = moves[: n - 1]  # the n - 1 moves of bars 1 .. n - 1, divided by n
    later = moves[n:]  # bars n + 1 onwards
    up[n] = first[first > 0].sum() / n
    down[n] = -first[first < 0].sum() / n
    up[n + 1:] = seeded_ewm(up[n], np.clip(later, 0, None), 1.0 / n)
    down[n + 1:] = seeded_ewm(down[n], np.clip(-later, 0, None), 1.0 / n)
    total = up + down
    value = np.divide(up * 100.0, total, out=np.zeros(count), where=total > 0)
    return value, up, down


def kd(high, low, close, n):
    count = len(close)
    k, d = np.zeros(count), np.zeros(count)
    if count < n:
        return k, d
    highest = np.maximum(0.0, sliding_window_view(high, n).max(axis=1))
    lowest = np.minimum(9999999.0, sliding_window_view(low, n).min(axis=1))
    span = highest - lowest
    rsv = np.divide((close[n - 1:] - lowest) * 100.0, span, out=np.zeros(len(span)), where=span != 0)
    k[n - 1:] = seeded_ewm(50.0, rsv, 1.0 / 3.0)
    d[n - 1:] = seeded_ewm(50.0, k[n - 1:], 1.0 / 3.0)
    return k, d


def smoothed(values, n):
    """Plain mean of values[1 .. i] until bar n, Wilder's smoothing after; 0 at bar 0."""
    out = np.zeros(len(values))
    for i in range(1, len(values)):
        m = min(i, n)
        out[i] = values[i] / m + out[i - 1] * (m - 1) / m
    return out


def main(source, target):
    bars = pd.read_csv(source)
    o, h, l, c = (bars[name].to_numpy(np.float64) for name in ("open", "high", "low", "close"))
    volume = bars["volume"].to_numpy(np.float64)
    amount = bars["amount"].to_numpy(np.float64)
    count = len(c)
    out = {}

    for n in WINDOWS:
        out[f"sma{n}"] = window_mean(c, n)
        out[f"volSma{n}"] = window_mean(volume, n)
        out[f"ema{n}"] = ewm(c, 2.0 / (n + 1))
    out["ema23"] = ewm(c, 2.0 / 24)
    sma20 = out["sma20"]
    out["bias20"] = np.divide((c - sma20) * 100.0, sma20, out=np.zeros(count), where=sma20 != 0)

    for n, suffix in ((5, "5"), (10, "10")):
        out[f"rsi{suffix}"], out[f"rsiUp{suffix}"], out[f"rsiDown{suffix}"] = rsi(c, n)
    out["k9"], out["d9"] = kd(h, l, c, 9)

    weighted = (2 * c + h + l) / 4
    fast = ewm(weighted, 2.0 / 13)
    slow = ewm(weighted, 2.0 / 27)
    dif = fast - slow
    line = seeded_ewm(0.0, dif, 0.2)
    out.update(macdFast=fast, macdSlow=slow, macdSignalState=line, macd=line, osc=dif - line)

    deviation = np.zeros(count)
    if count >= 20:
        deviation[19:] = sliding_window_view(c, 20).std(axis=1, ddof=0)
    for width in (1, 2):
        out[f"bollUpper{width}"] = np.where(sma20 != 0, sma20 + width * deviation, 0.0)
        out[f"bollLower{width}"] = np.where(sma20 != 0, sma20 - width * deviation, 0.0)

    previous_close = np.concatenate([[c[0]], c[:-1]])
    true_range = np.maximum.reduce([h - l, np.abs(h - previous_close), np.abs(l - previous_close)])
    true_range[0] = 0.0
    up_move = np.concatenate([[0.0], h[1:] - h[:-1]])
    down_move = np.concatenate([[0.0], l[:-1] - l[1:]])
    plus_move = np.where((up_move > down_move) & (up_move > 0), up_move, 0.0)
    minus_move = np.where((down_move > up_move) & (down_move > 0), down_move, 0.0)
    atr14 = smoothed(true_range, 14)
    plus_dm, minus_dm = smoothed(plus_move, 14), smoothed(minus_move, 14)
    plus_di = np.divide(plus_dm * 100.0, atr14, out=np.zeros(count), where=atr14 != 0)
    minus_di = np.divide(minus_dm * 100.0, atr14, out=np.zeros(count), where=atr14 != 0)
    di_sum = plus_di + minus_di
    dx = np.divide(np.abs(plus_di - minus_di) * 100.0, di_sum, out=np.zeros(count), where=di_sum != 0)
    dx[0] = 0.0  # no range yet: the bar keeps its zero cells
    out.update(atr14=atr14, plusDm14=plus_dm, minusDm14=minus_dm, plusDi14=plus_di, minusDi14=minus_di,
               adx14=smoothed(dx, 14))

    atr10 = smoothed(true_range, 10)
    middle = np.zeros(count)
    middle[1:] = ewm(weighted[1:], 2.0 / 11)  # from bar 1's own price
    out.update(atr10=atr10, keltnerMid=middle, keltnerUpper=np.where(middle != 0, middle + atr10, 0.0),
               keltnerLower=np.where(middle != 0, middle - atr10, 0.0))

    for index, column in ((1, "w1"), (2, "w2"), (3, "w3")):
        weight = bars[column].to_numpy(np.float64)
        cost = np.zeros(count)
        for end in range(21, count):
            if index == 2 and weight[end] == 0:
                cost[end] = cost[end - 1]
                continue
            window = slice(end - 21, end + 1)
            traded = volume[window] > 0
            weights = weight[window][traded]
            if weights.sum() > 0:
                price = amount[window][traded] / (volume[window][traded] * 1000)
                cost[end] = (weights * price).sum() / weights.sum()
        out[f"averageCost{index}"] = cost

    pd.DataFrame(out).to_csv(target, index=False, float_format="%.17g")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
