// The data API's stock listing (BU25-15023b: number, name, update date, market 1 exchange / 2 over the
// counter / 0 neither, ETF flag) and the ETF returns (BU1-10015b: number, name, fourteen other texts, then the
// daily, weekly, monthly, quarterly and annual returns). Fixed rows, so every run answers the same; the listing
// then names every other stock of the stock table by its market, as the exchanges list them.
'use strict';

const stockQuotes = require('./stockQuotes');

const LISTING = [
    ['2330', '台積電', '20261130', '1', '0'],
    ['2317', '鴻海', '20261130', '1', '0'],
    ['5347', '世界', '20261130', '2', '0'],
    ['3105', '穩懋', '20261130', '0', '0'],
    ['0050', '元大台灣50', '20261130', '1', '1'],
    ['00632R', '元大台灣50反1', '20261130', '1', '1'],
    ['9907', '統一實', '20261130', '1', '0'],
];

const RETURNS = [
    ['0050', '元大台灣50', 0.42, 1.35, 3.8, 7.25, 21.6],
    ['00632R', '元大台灣50反1', -0.41, -1.3, -3.55, -6.9, -18.75],
    ['9998', '不在股票表', 1, 2, 3, 4, 5],
];

// The fixed rows (one of them a stock of neither market), then the rest of the stock table.
function listing() {
    const rows = LISTING.map((row) => [...row]);
    const named = new Set(rows.map(([symbol]) => symbol));
    for (const [symbol, { name, market }] of stockQuotes.presetTable()) {
        if (named.has(symbol)) continue;
        rows.push([symbol, name, '20261130', market === 'OTC' ? '2' : '1', '0']);
    }
    return rows;
}

function returnsRow([symbol, name, ...returns]) {
    const middle = Array.from({ length: 14 }, (_, i) => String(i));
    return [symbol, name, ...middle, ...returns.map((value) => value.toFixed(2))];
}

// The reply value of a path of this family, or undefined when the path is not one of it.
function handle(rest) {
    if (rest === 'api/data/BU25-15023b') return { Data: listing() };
    if (rest === 'api/data/BU1-10015b') return { Data: RETURNS.map(returnsRow) };
    return undefined;
}

module.exports = { handle, LISTING, RETURNS };
