// The data API's reference datasets, fetched one after another after each stock table refresh: one row per
// preset symbol, a few positional texts generated from a fixed seed per dataset.
'use strict';

const { generator } = require('./dataApiKLine');

const DATASETS = ['E4-13028b', 'BU1-12734b', 'BU1-12995b', 'BU1-12735b', 'BU1-13277b', 'D6-12981b', 'BU1-14955b',
    'BU1-10009b'];
const SYMBOLS = [['2330', '台積電'], ['0050', '元大台灣50'], ['00632R', '元大台灣50反1'], ['2317', '鴻海'],
    ['2454', '聯發科'], ['2881', '富邦金']];

function rows(code, suffix) {
    const random = generator(`${code}/${suffix}`);
    return SYMBOLS.map(([symbol, name]) => [symbol, name, '20261130',
        ...[0, 1, 2, 3, 4].map(() => (random() * 100).toFixed(2)), suffix]);
}

// The reply value of a path of this family, or undefined when the path is not one of it.
function handle(rest) {
    const match = /^api\/data\/([A-Z0-9]+-[0-9]+b)(?:\/([^/]+))?$/.exec(rest);
    if (!match || !DATASETS.includes(match[1])) return undefined;
    if (match[2] !== undefined && match[1] !== 'BU1-10009b') return undefined;
    return { Data: rows(match[1], match[2] === undefined ? '' : decodeURIComponent(match[2])) };
}

module.exports = { handle, DATASETS };
