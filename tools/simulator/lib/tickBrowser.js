// The tick browser's fixtures: the warrants issued on 2317, whose codes and names carry quote characters, and the
// stock futures of the futures table, whose feed quotes start from the underlying stock's seeded day (its last
// price, reference and range) instead of the index futures' level.
'use strict';

const fs = require('fs');
const path = require('path');
const stockQuotes = require('./stockQuotes');

const QUOTED_STOCK = '2317';

// Calls and puts of 2317: codes with a double quote and a backslash among them, a name with a quote, and one
// warrant of no type (in neither list).
function quotedWarrants(symbol) {
    return [
        { coid: `${symbol}"C1`, tsenm_c: `${symbol}"購01`, wartp_type: '認購' },
        { coid: `${symbol}C2`, tsenm_c: `${symbol}購02`, wartp_type: '認購' },
        { coid: `${symbol}\\C3`, tsenm_c: `${symbol}購03 "hot"`, wartp_type: '認購' },
        { coid: `${symbol}"P1`, tsenm_c: `${symbol}"售01`, wartp_type: '認售' },
        { coid: `${symbol}P2`, tsenm_c: `${symbol}售02`, wartp_type: '認售' },
        { coid: `${symbol}X1`, tsenm_c: `${symbol}其他` },
    ];
}

// The reply value of a path of this family, or undefined for another path (the other warrant lists stay with
// lib/dataApiLists.js).
function handle(rest) {
    const match = /^api\/warrant\/iss\/symbol\/([^/]+)$/.exec(rest);
    if (match && decodeURIComponent(match[1]) === QUOTED_STOCK) return { data: quotedWarrants(QUOTED_STOCK) };
    return undefined;
}

// --- Stock futures ---

let underlying = null; // futures code -> stock number

// The stock futures of the source tree's futures table ("future.txt": Code, StockNo); index futures have no
// stock and are left to lib/indexUnits.js and the feed's own walk.
function underlyingOf(code) {
    if (!underlying) {
        underlying = new Map();
        try {
            const lines = fs.readFileSync(path.join(__dirname, '..', '..', '..', 'media', 'future.txt'), 'utf8')
                .replace(/^\uFEFF/, '').split(/\r?\n/);
            const header = lines[0].split('\t');
            const codeAt = header.indexOf('Code');
            const stockAt = header.indexOf('StockNo');
            for (const line of lines.slice(1)) {
                const cells = line.split('\t');
                if (cells[codeAt] && cells[stockAt]) underlying.set(cells[codeAt], cells[stockAt]);
            }
        } catch {
            // Without the table no code is a stock future.
        }
    }
    return underlying.get(code) ?? null;
}

// Starts a futures feed series of a stock future where its stock stands: the stock's reference, last price,
// open and day range, on the stock's price step. False for any other code (the series is left as it is).
function startStockFutures(series, code) {
    const stock = underlyingOf(code);
    const model = stock ? stockQuotes.model(stock) : null;
    if (!model) return false;
    series.tick = stockQuotes.tickOf(model.last, false);
    series.reference = model.reference;
    series.price = model.last;
    series.open = model.open || model.reference;
    series.high = model.high || model.reference;
    series.low = model.low || model.reference;
    series.volume = Math.max(0, Math.floor(model.totalVolume / 20));
    return true;
}

module.exports = { handle, underlyingOf, startStockFutures, QUOTED_STOCK };
