// The data API's reference datasets, fetched one after another after each stock table refresh: one row per
// preset symbol, a few positional texts generated from a fixed seed per dataset. The first, E4-13028b, is the
// stock futures contracts instead: code, stock number, stock name and contract name of each stock future of the
// source tree's futures table, from which the terminal marks the stocks that have a future.
'use strict';

const fs = require('fs');
const path = require('path');
const { generator } = require('./dataApiKLine');
const financialReports = require('./financialReports');
const stockQuotes = require('./stockQuotes');

const DATASETS = ['E4-13028b', 'BU1-12734b', 'BU1-12995b', 'BU1-12735b', 'BU1-13277b', 'D6-12981b', 'BU1-14955b',
    'BU1-10009b'];
const SYMBOLS = [['2330', '台積電'], ['0050', '元大台灣50'], ['00632R', '元大台灣50反1'], ['2317', '鴻海'],
    ['2454', '聯發科'], ['2881', '富邦金']];

function rows(code, suffix) {
    const random = generator(`${code}/${suffix}`);
    return SYMBOLS.map(([symbol, name]) => [symbol, name, '20261130',
        ...[0, 1, 2, 3, 4].map(() => (random() * 100).toFixed(2)), suffix]);
}

let contracts = null;
function futuresContracts() {
    if (!contracts) {
        contracts = [];
        try {
            const lines = fs.readFileSync(path.join(__dirname, '..', '..', '..', 'media', 'future.txt'), 'utf8')
                .replace(/^\uFEFF/, '').split(/\r?\n/).filter((line) => line.trim() !== '');
            const header = lines[0].split('\t');
            const at = (name) => header.indexOf(name);
            for (const line of lines.slice(1)) {
                const cells = line.split('\t');
                const row = [at('Code'), at('StockNo'), at('StockName'), at('Name')].map((i) => (cells[i] ?? '').trim());
                if (row[0] && row[1]) contracts.push(row);
            }
        } catch {
            // Without the table no stock has a future.
        }
    }
    return contracts;
}

// The valuations (BU1-10009b): number, name, the day of their price (the K-line's newest), P/E (3), cash yield (4), P/B (5), EPS (6) and
// book value per share (7), then the request's suffix, all from the statements' model
// (lib/financialReports.js), so the list's EPS and P/E are the report pages' own. An ETF has neither (0). A scope of
// the market lists every stock of the table and the ETFs; a test's scope the six symbols its readers expect.
function valuations(suffix, scope) {
    const symbols = scope?.market === true ? [...stockQuotes.presetNumbers(), ...Object.keys(stockQuotes.ETFS)]
        : SYMBOLS.map(([symbol]) => symbol);
    const date = (stockQuotes.klineDays('2330', 1)[0]?.date ?? '').replace(/[^0-9]/g, '');
    const rows = [];
    for (const symbol of [...new Set(symbols)]) {
        const v = financialReports.valuation(symbol);
        if (!v) continue;
        const book = v.etf ? null : financialReports.bookValue(symbol);
        const figure = (x) => (x === null ? '0.00' : x.toFixed(2));  // 0: none, as the list leaves it out
        rows.push([symbol, stockQuotes.presetTable().get(symbol)?.name ?? stockQuotes.model(symbol)?.name ?? symbol,
            date, figure(v.per), v.dividendYield.toFixed(2), figure(book ? v.price / book : null), figure(v.eps),
            figure(book), suffix]);
    }
    return rows;
}

// The reply value of a path of this family, or undefined when the path is not one of it.
function handle(rest, body, method, url, scope) {
    const match = /^api\/data\/([A-Z0-9]+-[0-9]+b)(?:\/([^/]+))?$/.exec(rest);
    if (!match || !DATASETS.includes(match[1])) return undefined;
    if (match[2] !== undefined && match[1] !== 'BU1-10009b') return undefined;
    if (match[1] === 'E4-13028b') return { Data: futuresContracts() };
    const suffix = match[2] === undefined ? '' : decodeURIComponent(match[2]);
    if (match[1] === 'BU1-10009b') return { Data: valuations(suffix, scope) };
    return { Data: rows(match[1], suffix) };
}

module.exports = { handle, DATASETS };
