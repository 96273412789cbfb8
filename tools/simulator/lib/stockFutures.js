// The stock futures of the futures table ("future.txt": Code, StockNo), priced from their underlying stock's
// seeded day (lib/stockQuotes.js): a future has its own reference (the previous settlement, a small seeded
// basis away from the stock's reference), its own ±10 % limits about that reference, and trades at the
// stock's price plus today's basis on the stock's price steps, so its spread against the stock is a few
// ticks, never its change. Index futures have no stock and are left to lib/indexUnits.js and the feed's own
// walk.
'use strict';

const fs = require('fs');
const path = require('path');
const stockQuotes = require('./stockQuotes');
const {generator} = require('./seeded');

// The seeded bases, as fractions of the stock's price: yesterday's settlement against the stock's reference,
// and today's move of the basis on top of it.
const SETTLEMENT_BASIS = 0.006;
const DAY_BASIS = 0.003;
// The futures volume is about this share of its stock's.
const VOLUME_SHARE = 20;

let underlying = null;  // futures code -> stock number
let contracts = null;    // futures code -> the contract symbol its match answers under, where not the code

// The Brannic futures page's wider table (files/stockfutures.txt): 45 stock futures, the futures table's and
// more, some answering under a contract symbol that is not their code.
function readWiderTable() {
    contracts = new Map();
    try {
        const lines = fs.readFileSync(path.join(__dirname, '..', 'files', 'stockfutures.txt'), 'utf8')
            .split(/\r?\n/)
            .filter((line) => line !== '' && !line.startsWith('#'));
        for (const line of lines.slice(1)) {
            const [code, stock, symbol] = line.split('\t');
            if (!code || !stock) continue;
            if (!underlying.has(code)) underlying.set(code, stock);
            if (symbol) contracts.set(code, symbol);
        }
    } catch {
        // Without the wider table the futures table's futures alone are stock futures.
    }
}

// The symbol a stock future's match answers under: its contract symbol where the table gives one, else the code.
function contractSymbol(code) {
    underlyingOf(code);
    return contracts.get(code) ?? code;
}

function underlyingOf(code) {
    if (!underlying) {
        underlying = new Map();
        try {
            const lines =
                fs.readFileSync(path.join(__dirname, '..', '..', '..', 'media', 'future.txt'), 'utf8')
                    .replace(/^\uFEFF/, '')
                    .split(/\r?\n/);
            const header = lines[0].split('\t');
            const codeAt = header.indexOf('Code');
            const stockAt = header.indexOf('StockNo');
            for (const line of lines.slice(1)) {
                const cells = line.split('\t');
                if (cells[codeAt] && cells[stockAt])
                    underlying.set(cells[codeAt], cells[stockAt]);
            }
        } catch {
            // Without the table no code is a stock future.
        }
        readWiderTable();
    }
    return underlying.get(code) ?? null;
}

// The future's day beside its stock's model: reference, limits and the basis of the day; null for a code that
// is no stock future (or whose stock is unknown).
function model(code, ms) {
    const stock = underlyingOf(code);
    const m = stock ? stockQuotes.model(stock, ms) : null;
    if (!m)
        return null;
    const settle = generator(`futures-settlement/${code}`)();
    const day = generator(`futures-basis/${code}/${m.date}`)();
    const reference = stockQuotes.onTick(m.reference * (1 + (settle - 0.5) * 2 * SETTLEMENT_BASIS), false);
    const basis = (reference - m.reference) / m.reference + (day - 0.5) * 2 * DAY_BASIS;
    const limitUp = stockQuotes.onTick(reference * 1.1, false, 'floor');
    const limitDown = stockQuotes.onTick(reference * 0.9, false, 'ceil');
    return {code, stock: m, reference, limitUp, limitDown, basis};
}

// The future's price when its stock trades at `stockPrice`, `offset` ticks away from the basis, within its
// limits.
function priceAt(f, stockPrice, offset = 0) {
    const base = stockQuotes.onTick(stockPrice * (1 + f.basis), false);
    const moved = base + offset * stockQuotes.tickOf(base, false);
    return Math.min(f.limitUp, Math.max(f.limitDown, stockQuotes.onTick(moved, false)));
}

// The spread members of a quote: the future's price less its stock's, and that in percent of the stock's.
function spreadOf(price, stockPrice) {
    if (!(stockPrice > 0))
        return {};
    const spread = price - stockPrice;
    return {spread: spread.toFixed(2), spreadRatio: ((spread * 100) / stockPrice).toFixed(2)};
}

function bullBearRefPx(f) { return [f.limitUp, f.limitDown, f.reference].map((v) => v.toFixed(2)).join(','); }

// The future's quote at the clock, as the snapshot reply and the feed's first message carry it: last price,
// open and range from its stock's, a twentieth of its stock's volume, its limits and reference, and the
// spread against the stock. A suspended stock's future has no trade. Null for a code that is no stock future.
function quote(code, ms) {
    const f = model(code, ms);
    if (!f)
        return null;
    const m = f.stock;
    const item = {symbol: code, exchange: 'TAIFEX', tradingSession: 0, bullBearRefPx: bullBearRefPx(f)};
    if (m.suspended)
        return item;
    const last = priceAt(f, m.last);
    const tick = stockQuotes.tickOf(last, false);
    const volume = Math.max(1, Math.floor(m.totalVolume / VOLUME_SHARE));
    const atLimitUp = last >= f.limitUp;
    // price, trade volume, accumulated volume, open, time, bid, ask, and the feed's two counters
    item.match = [
        last.toFixed(2), String(Math.max(1, Math.floor(m.lastVolume / VOLUME_SHARE))), String(volume),
        priceAt(f, m.open).toFixed(2), m.time, Math.max(f.limitDown, last - tick).toFixed(2),
        (atLimitUp ? 0 : last).toFixed(2), '0', '0'
    ].join(',');
    item.dayHighLow = `${priceAt(f, m.high).toFixed(2)},${priceAt(f, m.low).toFixed(2)}`;
    Object.assign(item, spreadOf(last, m.last));
    return item;
}

// Starts a futures feed series of a stock future where its quote stands; `stockPrice(stock)` gives the
// stock's live price as the feed has it now (undefined: its seeded last). False for any other code.
function startSeries(series, code, stockPrice) {
    const f = model(code);
    if (!f)
        return false;
    const m = f.stock;
    series.future = {...f, stockPrice: () => stockPrice(m.symbol) ?? m.last};
    series.tick = stockQuotes.tickOf(m.last, false);
    series.reference = f.reference;
    series.price = m.suspended ? f.reference : priceAt(f, m.last);
    series.open = m.suspended ? f.reference : priceAt(f, m.open);
    series.high = m.suspended ? f.reference : priceAt(f, m.high);
    series.low = m.suspended ? f.reference : priceAt(f, m.low);
    series.volume = Math.max(0, Math.floor(m.totalVolume / VOLUME_SHARE));
    return true;
}

// The next trade of a stock future's series: its stock's price now, plus the basis, a tick or two either way.
function nextPrice(series, move) {
    const f = series.future;
    return priceAt(f, f.stockPrice(), move);
}

module.exports = {
    underlyingOf,
    contractSymbol,
    model,
    quote,
    priceAt,
    spreadOf,
    bullBearRefPx,
    startSeries,
    nextPrice
};
