#!/usr/bin/python3
"""Reference figures of the savings calculator, in double precision with numpy.

Usage: savings_reference.py bars.csv dividends.csv day money years out.csv

bars.csv: date,close (YYYYMMDD, oldest first). dividends.csv: ex,pay,cash (oldest first). The purchases are
the first bar on or after the day of each month (a day the month lacks falls into the next), the newest
12 x years kept. out.csv holds one row: the total return rate and the cash yield in percent over all kept
months, then for each horizon h the return rate with the dividends put back into the first purchase after
their payment date, and last the compound yearly rate of the longest horizon.
"""
import sys

import numpy as np


def purchases(dates, day):
    chosen = []
    target = None
    for i, date in enumerate(dates):
        if target is None:
            y, m = divmod(date // 100, 100)
            target = (y, m)
            if date > y * 10000 + m * 100 + day:
                target = (y + 1, 1) if m == 12 else (y, m + 1)
        y, m = target
        if date >= y * 10000 + m * 100 + day:
            chosen.append(i)
            target = (y + 1, 1) if m == 12 else (y, m + 1)
    return np.array(chosen, dtype=np.int64)


def main(bars_file, dividends_file, day, money, years, out_file):
    bars = np.loadtxt(bars_file, delimiter=",", skiprows=1, ndmin=2)
    dividends = np.loadtxt(dividends_file, delimiter=",", skiprows=1, ndmin=2)
    dates = bars[:, 0].astype(np.int64)
    closes = bars[:, 1]
    latest = closes[-1]
    kept = purchases(dates, day)[-12 * years:]
    buy_dates, buy_closes = dates[kept], closes[kept]
    ex, pay, cash = dividends[:, 0], dividends[:, 1], dividends[:, 2]

    shares = money / buy_closes
    received = np.array([cash[ex > d].sum() for d in buy_dates])
    invested = money * len(kept)
    gain = ((latest - buy_closes) * shares).sum()
    dividend_total = (shares * received).sum()
    row = [(gain + dividend_total) * 100 / invested, dividend_total * 100 / invested / years]

    last_q = None
    for h in range(1, years + 1):
        horizon = np.arange(max(0, len(kept) - 12 * h), len(kept))
        reinvested = np.zeros(len(kept))
        total_dividends = total_gain = 0.0
        for i in horizon:
            held = (reinvested[i] + money) / buy_closes[i]
            for k in np.nonzero(ex > buy_dates[i])[0]:
                later = np.nonzero(buy_dates > pay[k])[0]
                if len(later):
                    reinvested[later[0]] += cash[k] * held
            total_dividends += cash[ex > buy_dates[i]].sum() * held
            total_gain += (latest - buy_closes[i]) * held
        spent = money * len(horizon)
        row.append((total_dividends + total_gain) * 100 / spent)
        last_q = (total_dividends + spent + total_gain) / spent
    row.append((last_q ** (1.0 / years) - 1) * 100)
    np.savetxt(out_file, np.array([row]), delimiter=",", fmt="%.12g")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]), float(sys.argv[4]), int(sys.argv[5]), sys.argv[6])
