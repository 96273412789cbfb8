// The strategy services' answers: the bearer families (Orvath, Hollin, Marrowin, Tarvik) by path, and the
// dataTrans families (Drexo, Veldran, Skelvar) by request code, with their checksum and key order checked.
// Fixed fixtures, so a test knows what each reply holds; a path or code that is not the family's own answers
// undefined and the caller falls back to its plain answer.
'use strict';

const zlib = require('zlib');
const bondPanels = require('./bondPanels');
const brannicBonds = require('./brannicBonds');
const compareBonds = require('./compareBonds');
const envelope = require('./envelope');
const financialReports = require('./financialReports');
const intradayDay = require('./intradayDay');
const marketSeries = require('./marketSeries');
const stockQuotes = require('./stockQuotes');
const strategyLists = require('./strategyLists');
const { generator } = require('./seeded');

// ---------------------------------------------------------------- bearer families

// Orvath: convertible-bond strategies and broker strategies. The bond keys are the service's own texts.
const BOND_KEYS = { id: '可轉債代號', name: '可轉債名稱', stock: '標的股代號', close: '收盤價', issued: '發行張數',
    score: '策略分數', code: '策略代號' };


// The bond stage pages' strategies (the codes of their buttons): bonds of listed stocks under every key the
// pages read, per code, so a test knows each list. Keys are the text table's (entries 10001 to 10030). The
// service knows a strategy by four characters, so A104_1 and A104_2 share A104's bonds.
const STAGE_KEYS = { 10001: '可轉債代號', 10002: '可轉債名稱', 10003: '標的股代號', 10004: '標的股名稱',
    10006: '到期日期', 10007: '賣回日期', 10008: '信評', 10009: '擔保銀行', 10010: '主辦券商', 10011: '上市日期',
    10012: '收盤價', 10013: '漲跌', 10015: '轉換價格', 10016: '轉換價值', 10017: '均量', 10018: '溢價率',
    10019: '成交張數', 10020: '發行張數', 10021: '剩餘張數', 10022: '轉換率', 10023: '可轉換', 10024: '可賣回',
    10025: '可贖回', 10026: '有擔保', 10027: '新上市', 10028: '將到期', 10030: '暫停交易' };
function stageBond(id, stock, name, figures) {
    const item = { [STAGE_KEYS[10001]]: id, [STAGE_KEYS[10002]]: `${name}${id.slice(-1)}`, [STAGE_KEYS[10003]]: stock,
        [STAGE_KEYS[10004]]: name };
    for (const [key, value] of Object.entries(figures)) item[STAGE_KEYS[key]] = String(value);
    return item;
}
const STAGE_STRATEGIES = {
    // Before listing: receive, effective and inquiry dates; one bond not listed yet (a listing date to come).
    A101: [stageBond('23301', '2330', '台積電', { 10006: '2026-11-02', 10007: '2026-11-20', 10010: '2020-01-02',
        10013: '300', 10016: '103.5', 10023: 'Y', 10024: 'N', 10030: 'Y' }),
    stageBond('23171', '2317', '鴻海', { 10006: '2026-11-05', 10007: '2026-11-25', 10010: '2099-12-31', 10013: '400',
        10016: '99', 10023: 'y', 10024: 'Y', 10030: 'N' }),
    stageBond('24541', '2454', '聯發科', { 10006: '2026-10-28', 10010: '2021-3', 10013: '250', 10016: '101' })],
    A102: [stageBond('26031', '2603', '長榮', { 10007: '2026-12-01', 10010: '2021-05-06', 10013: '290', 10016: '112',
        10025: 'Y', 10026: 'Y' }),
    stageBond('30081', '3008', '大立光', { 10007: '2026-11-30', 10010: '2022-07-01', 10013: '300', 10016: '108' })],
    A103: [stageBond('11011', '1101', '台泥', { 10008: '2026-12-02', 10009: '2026-12-04', 10010: '2027-01-15',
        10013: '280', 10016: '100', 10027: 'Y', 10028: 'N' }),
    stageBond('23302', '2330', '台積電', { 10008: '2026-12-01', 10009: '2026-12-03', 10010: '2027-01-10',
        10013: '320', 10016: '100', 10027: 'N', 10028: 'Y' })],
    // Listed: parity about the 80 and 100 edges with the seeded prices of the stocks.
    A104: [stageBond('23303', '2330', '台積電', { 10010: '2020-01-02', 10011: '2028-01-02', 10013: '364.5',
        10015: '364.5', 10016: '100', 10017: '350', 10018: '0.05' }),
    stageBond('23173', '2317', '鴻海', { 10010: '2020-01-02', 10011: '2027-06-30', 10013: '700', 10015: '700',
        10016: '70', 10017: '120', 10018: '0.3' }),
    stageBond('24543', '2454', '聯發科', { 10010: '2020-01-02', 10011: '2029-03-01', 10013: '200', 10015: '200',
        10016: '141', 10017: '80', 10018: '-0.02' })],
};
// The conversion stage's codes: the same three bonds with counts of both signs.
for (const code of ['A105', 'A106', 'A107', 'A108', 'A109']) {
    const n = Number(code.slice(3));
    STAGE_STRATEGIES[code] = [
        stageBond(`3008${n}`, '3008', '大立光', { 10010: '2020-01-02', 10011: '2027-02-01', 10012: '0.12', 10013: '300',
            10016: '110', 10019: String(10 * n), 10020: '-5', 10021: '0', 10022: '0.015' }),
        stageBond(`2603${n}`, '2603', '長榮', { 10010: '2020-01-02', 10011: '2028-02-01', 10012: '-0.03', 10013: '0',
            10016: '95', 10019: '-3', 10020: String(n), 10021: '7', 10022: '-0.01' }),
        stageBond(`1101${n}`, '1101', '台泥', { 10010: '2020-01-02', 10011: '2026-12-31', 10012: '0.2', 10013: '250',
            10016: '120', 10019: '0', 10020: '0', 10021: '-2', 10022: '0' })];
}
// The broker-strategy frame's ids (the hints of its buttons) and one id that must travel escaped in the path.
const BROKER_STRATEGIES = { D103: ['2330', '2317', '2454'], D104: ['2603'], D105: ['3008', '1101'], D106: [],
    D107: ['2317'], D108: ['2454', '2330'], D109: ['1101'], 'D1 0/9?': ['3008', '2603', '2330'] };

// The bond logic of two bonds of 2330 as the bond induction panel reads it: its six conditions (keys 10023 to
// 10028, exactly "Y" set, a lower-case "y" not) and its issue dates (keys 10005 to 10010) over the seeded bars.
const LOGIC_KEYS = { ...STAGE_KEYS, 10005: '發行日期' };
function logicBond(id, figures) {
    const item = { [LOGIC_KEYS[10001]]: id, [LOGIC_KEYS[10002]]: `台積電${id.slice(-1)}`, [LOGIC_KEYS[10003]]: '2330',
        [LOGIC_KEYS[10004]]: '台積電' };
    for (const [key, value] of Object.entries(figures)) item[LOGIC_KEYS[key]] = String(value);
    return item;
}
const BOND_LOGIC = {
    23301: logicBond('23301', { 10005: '2026-10-05', 10006: '2026-10-20', 10007: '2026-11-02',
        10008: '2026-11-09', 10009: '2026-11-12', 10010: '2026-11-20', 10023: 'Y', 10024: 'N', 10025: 'Y',
        10026: 'y', 10027: 'N', 10028: 'Y' }),
    23303: logicBond('23303', { 10005: '2026-09-01', 10010: '2026-10-01', 10023: 'N',
        10024: 'Y', 10025: 'N', 10026: 'Y', 10027: 'Y', 10028: 'N' }),
};

// The stage lists of a scope of the market: bonds of the market (lib/brannicBonds.js) with their own terms. The
// issue stages (A101 to A103) date the filing, the effective day, the bidding and the listing from the bond's
// issue terms; the listed stage (A104) and the conversion stages (A105 to A109) carry its conversion price,
// parity, premium over the parity, average volume and maturity, its lots traded on its newest day, issued and
// still outstanding, and the share converted. Each code lists those bonds its seed picks, at least two; the
// conditions' marks are seeded per bond and code.
const STAGE_CODES = ['A101', 'A102', 'A103', 'A104', 'A105', 'A106', 'A107', 'A108', 'A109'];
function marketStage(code) {
    if (!STAGE_CODES.includes(code)) return undefined;
    const bonds = brannicBonds.marketBonds();
    const random = generator(`stage/${code}`);
    const picked = bonds.filter(() => random() < 0.6);
    for (const b of bonds) if (picked.length < 2 && !picked.includes(b)) picked.push(b);
    const slash = (text) => text.replace(/\//g, '-');
    return picked.map((b) => {
        const marks = generator(`stage/${code}/${b.id}`);
        const mark = () => (marks() < 0.5 ? 'Y' : 'N');
        const issued = Number(b.terms[6]) * 1000;
        const outstanding = Math.round((issued * b.outstanding) / 100);
        const premium = b.parity > 0 ? (b.close / b.parity - 1) * 100 : 0;
        const days = bondPanels.klineDays(b.id, 20);
        return stageBond(b.id, b.stock, b.stockName, { 10006: slash(b.terms[15]), 10007: slash(b.terms[16]),
            10008: slash(b.terms[17]), 10009: slash(b.terms[18]), 10010: b.listed, 10011: b.maturity,
            10012: premium.toFixed(2), 10013: b.conversion.toFixed(2), 10015: b.conversion.toFixed(2),
            10016: b.parity.toFixed(2), 10017: String(Math.round(b.twenty / 20)), 10018: premium.toFixed(2),
            10019: String(days[days.length - 1]?.volume ?? 0), 10020: String(issued), 10021: String(outstanding),
            10022: ((issued - outstanding) / issued).toFixed(4), 10023: mark(), 10024: mark(), 10025: mark(),
            10026: mark(), 10027: mark(), 10028: mark(), 10030: 'N' });
    }).map((item, k) => ({ ...item, [STAGE_KEYS[10002]]: picked[k].name }));
}

function orvathStage(rest, scope) {
    let match;
    if ((match = /^api\/logic\/strategy\/([^/]*)$/.exec(rest))) {
        const market = scope?.market === true ? marketStage(pathKey(match[1])) : undefined;
        if (market) return { data: market };
        const bonds = STAGE_STRATEGIES[pathKey(match[1])];
        return bonds ? { data: bonds } : undefined;
    }
    if ((match = /^api\/logic\/broker\/strategy\/([^/]+)$/.exec(rest))) {
        const symbols = BROKER_STRATEGIES[pathKey(match[1])];
        return symbols ? { data: symbols.map((symbol) => ({ symbol, datetime: '20261201' })) } : undefined;
    }
    return undefined;
}

function orvath(rest, body, scope) {
    const staged = orvathStage(rest, scope);
    if (staged) return staged;
    let match;
    if ((match = /^api\/logic\/strategy\/([^/]*)$/.exec(rest))) {
        // The service knows a strategy by four characters; a longer one is not found.
        if (decodeURIComponent(match[1]).length > 4) return { data: [] };
        return { data: [
            { [BOND_KEYS.id]: '65331', [BOND_KEYS.name]: '台積一', [BOND_KEYS.close]: '104.5',
                [BOND_KEYS.issued]: '5000', [BOND_KEYS.code]: decodeURIComponent(match[1]) },
            { [BOND_KEYS.id]: '23171', [BOND_KEYS.name]: '鴻海一', [BOND_KEYS.close]: '99.25',
                [BOND_KEYS.issued]: '3000' },
        ] };
    }
    if ((match = /^api\/logic\/broker\/strategy\/(D101|D102)$/.exec(rest))) {
        const base = match[1] === 'D101' ? 1 : 4;
        return { data: [0, 1, 2].map((i) => ({ symbol: ['2330', '2317', '2454'][i], datetime: `2026120${base + i}`,
            主力買超: String(10.5 * (base + i)), 主力買超金額: '123456789.25', 買超張數: String(100 * (base + i)),
            買進家數: String(base + i), 賣出家數: '2' })) };
    }
    if ((match = /^api\/logic\/broker\/strategy\/([^/]+)$/.exec(rest))) {
        // Two symbols, then an item without one, which adds nothing.
        return { data: [{ symbol: '3008' }, { symbol: '2603' }, { datetime: '20261201' }] };
    }
    if ((match = /^api\/logic\/([^/]+)$/.exec(rest)) && BOND_LOGIC[decodeURIComponent(match[1])]) {
        return BOND_LOGIC[decodeURIComponent(match[1])];
    }
    if ((match = /^api\/logic\/([^/]+)$/.exec(rest))) {
        return { [BOND_KEYS.id]: decodeURIComponent(match[1]), [BOND_KEYS.name]: '策略邏輯',
            [BOND_KEYS.score]: '87.5', [BOND_KEYS.issued]: '1200' };
    }
    return undefined;
}

// Hollin: the overall convertible-bond table and today's matches of one strategy; the bond tables' own
// fixtures (lib/brannicBonds.js) first.
function hollin(rest, body, scope) {
    const brannic = brannicBonds.hollin(rest, scope);
    if (brannic !== undefined) return brannic;
    if (rest === 'api/logic/overall') {
        return { data: [
            { 可轉債代號: '65331', 可轉債名稱: '台積一', 發行狀態: '上市', 資料日期: '20261201' },
            { 可轉債代號: '23171', 可轉債名稱: '鴻海一', 資料日期: '2026-12-01' },
        ] };
    }
    const match = /^api\/logic\/today\/([^/]*)$/.exec(rest);
    if (!match) return undefined;
    const id = decodeURIComponent(match[1]);
    const signal = (symbol, time) => ({ datetime: time, symbol, cbSymbol: `${symbol}1`, strategy_id: id,
        strategy_name: '今日訊號', 訊號收盤價: '105.5', 訊號漲跌: '1.5', 訊號漲跌幅: '1.44' });
    if (id === 'none') return { data: [{ match: 'Y' }, { match: 'N' }] };
    // A matching bond, a bond without a signal, a bond with two signals (the first counts) and lower-case "y".
    return { data: [
        { historys: signal('2330', '202612010905'), match: 'Y' },
        { match: 'Y' },
        { historys: [signal('2317', '202612010910'), signal('9999', '202612010915')], match: 'y' },
        { historys: signal('2454', '202612010920') },
    ] };
}

// A path segment as text; a segment with a broken escape names no code.
function pathKey(segment) {
    try {
        return decodeURIComponent(segment);
    } catch {
        return '';
    }
}

// Marrowin: the stocks of a strategy, signals of a symbol or a strategy, high and low marks. The strategy
// pages' codes answer from lib/strategyLists.js; other codes keep the fixed two stocks and three signals.
function marrowin(rest, body, scope, query) {
    let match;
    const stock = (symbol, i) => ({ symbol, datetime: `20261201090${i}`, price: String(600 + i), change: '5',
        change_range: '0.84' });
    if ((match = /^api\/logic\/strategy\/([^/]+)$/.exec(rest))) {
        const listed = strategyLists.marrowinStocks(pathKey(match[1]));
        if (listed || scope?.market === true) return listed ?? { data: [] };
        return { data: [stock('2330', 1), stock('2317', 2)] };
    }
    // The fixed stocks and signals below are the readers' fixtures: a scope of the market has none of them.
    if ((match = /^api\/logic\/today\/strategy\/([^/]+)$/.exec(rest))) {
        return { data: scope?.market === true ? [] : [stock('2454', 3)] };
    }
    if ((match = /^api\/logic\/history\/strategy\/([^/]+)$/.exec(rest))) {
        const listed = strategyLists.marrowinHistory(pathKey(match[1]), Number(query?.get('days') ?? 1));
        if (listed) return listed;
        if (scope?.market === true) return { data: [] };
        return { data: [1, 2, 3].map((i) => ({ datetime: `20261201091${i}`, symbol: `100${i}`,
            id: decodeURIComponent(match[1]), name: '紀律', price: '10', change: '1', change_range: '1' })) };
    }
    if ((match = /^api\/logic\/history\/([^/]+)$/.exec(rest))) {
        const symbol = decodeURIComponent(match[1]);
        // A scope of the market has every stock's own signals, at its own closes.
        const listed = strategyLists.marrowinSymbolHistory(symbol, scope?.market === true);
        if (listed) return listed;
        if (scope?.market === true) return { data: [] };
        return { data: [1, 2].map((i) => ({ datetime: `20261201090${i}`, symbol, id: `M${i}`, name: '紀律',
            price: '10.5', change: '1', change_range: '1' })) };
    }
    if ((match = /^api\/logic\/highLow\/match$/.exec(rest))) {
        let symbols = [];
        try {
            symbols = JSON.parse(body.toString('utf8')).symbols ?? [];
        } catch {
            return { message: 'body is not JSON' };
        }
        if (scope?.market === true) return { data: symbols.map(marketMatchMarks) };
        // Eight members, the marks last; "short" gives an item too short to carry them.
        return { data: symbols.map((symbol, i) => (symbol === 'short' ? { symbol, a: '1', b: '2' } : {
            symbol, name: 'n', c: '1', d: '2', e: '3', f: '4',
            first: { type: i % 2 === 0 ? 'H' : 'h', high: `${100 + i}.5`, low: `${90 + i}` },
            second: { type: 'L', high: `${200 + i}`, low: `${80 + i}.25` } })) };
    }
    if ((match = /^api\/logic\/highLow\/([^/]+)$/.exec(rest))) {
        const dated = marrowinDatedMarks(pathKey(match[1])) ?? marketDatedMarks(pathKey(match[1]), scope?.market === true);
        if (dated) return dated;
        return { datas: [{ summary: '1' }, { summary: '2' }, { type: 'H', date: '20261201', high: '120.5', low: '100' },
            { type: 'L', date: '20261202', high: 'n/a', low: '99.5abc' }] };
    }
    return undefined;
}

// A list row's high and low marks in a scope of the market: the stock's highest high and lowest low of the 20
// K-line days before its newest, so a row's mark shows only where the day broke out of that range.
function marketMatchMarks(symbol) {
    const kline = require('./dataApiKLine');
    const layout = kline.LAYOUTS[kline.DATASETS['BU1-10001a']];
    const rows = kline.series('BU1-10001a', symbol, 21, false).slice(0, -1);
    const highs = rows.map((row) => Number(row[layout.open + 1]));
    const lows = rows.map((row) => Number(row[layout.open + 2]));
    const high = highs.length ? Math.max(...highs).toFixed(2) : '0';
    const low = lows.length ? Math.min(...lows).toFixed(2) : '0';
    return { symbol, name: stockQuotes.model(symbol)?.name ?? symbol, c: '', d: '', e: '', f: '',
        first: { type: 'H', high, low }, second: { type: 'L', high, low } };
}

// The Marrowin high and low marks of the induction chart's stocks, on their own day K-lines and newest first
// after the two summary items the reader skips: an H and an L on the newest day, a mark of another letter, an H
// at the stock's price (its quote's last, else its newest close), then an H above and an L below the price
// further back. Undefined for other stocks, which keep the fixed fixture.
const MARROWIN_MARKED = new Set(['2317', '2454', '6901', '6902', '6903', '6904']);

function marrowinDatedMarks(symbol) {
    if (!MARROWIN_MARKED.has(symbol)) return undefined;
    const kline = require('./dataApiKLine');
    const layout = kline.LAYOUTS[kline.DATASETS['BU1-10001a']];
    const rows = kline.series('BU1-10001a', symbol, 999).reverse();
    const marks = [{ summary: '1' }, { summary: '2' }];
    if (rows.length === 0) return { datas: marks };
    const quote = require('./stockQuotes').model(symbol);
    const price = quote && !quote.suspended ? quote.last : Number(rows[0][layout.open + 3]);
    const at = (back) => rows[Math.min(back, rows.length - 1)];
    const mark = (type, row, high, low) => ({ type, date: row[layout.date], high: String(high), low: String(low) });
    const newest = at(0);
    marks.push(mark('H', newest, newest[layout.open + 1], newest[layout.open + 2]));
    marks.push(mark('L', newest, newest[layout.open + 1], newest[layout.open + 2]));
    marks.push(mark('X', at(1), (price * 1.2).toFixed(2), (price * 0.8).toFixed(2)));
    marks.push(mark('H', at(2), price.toFixed(2), at(2)[layout.open + 2]));
    marks.push(mark('H', at(7), (price * 1.06).toFixed(2), at(7)[layout.open + 2]));
    marks.push(mark('L', at(12), at(12)[layout.open + 1], (price * 0.94).toFixed(2)));
    return { datas: marks };
}

// The market induction screens' instruments, marked on the K-lines they chart: the listed and the
// over-the-counter index (BU1-10001a, index level) and the index future (BU25-304988a, contract level). After the
// two summary items: an H on the newest bar, an L three back, an H above the newest close eight back and an L
// below it thirteen back, so each instrument's marks lie at its own level. Undefined for another code.
function marketDatedMarks(symbol, market = false) {
    const kline = require('./dataApiKLine');
    const marketSeries = require('./marketSeries');
    let rows;
    let date = 0;
    let open = 3;
    if (symbol === 'TXF') {
        const layout = kline.LAYOUTS[kline.DATASETS['BU25-304988a']];
        rows = marketSeries.futuresRows(kline.series('BU25-304988a', symbol, marketSeries.DAYS), layout.open);
        date = layout.date;
        open = layout.open;
    } else {
        // In a scope of the market the indices are those of their stocks.
        rows = (market ? kline.marketIndexSeries('BU1-10001a', symbol, marketSeries.DAYS) : undefined)
            ?? marketSeries.inductionIndexRows(symbol, marketSeries.DAYS);
    }
    if (!rows) return undefined;
    rows = [...rows].reverse();
    const marks = [{ summary: '1' }, { summary: '2' }];
    if (rows.length === 0) return { datas: marks };
    const at = (back) => rows[Math.min(back, rows.length - 1)];
    const price = Number(at(0)[open + 3]);
    const mark = (type, row, high, low) => ({ type, date: row[date], high: String(high), low: String(low) });
    marks.push(mark('H', at(0), at(0)[open + 1], at(0)[open + 2]));
    marks.push(mark('L', at(3), at(3)[open + 1], at(3)[open + 2]));
    marks.push(mark('H', at(8), (price * 1.05).toFixed(2), at(8)[open + 2]));
    marks.push(mark('L', at(13), at(13)[open + 1], (price * 0.95).toFixed(2)));
    return { datas: marks };
}

// Tarvik: moving averages on three scales, strategy and long/short matches and histories, the bull/bear
// ("cowbear") screen and the joker strategies. Signals carry the id they were asked for, so a test sees which
// request filled a list; symbol lists must arrive as JSON texts (stock numbers keep their leading zeros).
function tarvikSymbols(body) {
    let value;
    try {
        value = JSON.parse(body.toString('utf8'));
    } catch {
        return null;
    }
    const symbols = value?.symbols;
    if (!Array.isArray(symbols) || !symbols.every((symbol) => typeof symbol === 'string')) return null;
    return symbols;
}

// The time of day `minute` minutes after 09:00 as "hhmm".
function hhmmAfterOpen(minute) {
    const total = 9 * 60 + minute;
    return `${String(Math.floor(total / 60)).padStart(2, '0')}${String(total % 60).padStart(2, '0')}`;
}

function tarvikSignal(symbol, id, minute, extra = {}) {
    return { datetime: `20261201${hhmmAfterOpen(minute)}`, symbol, id, name: `策略${id}`,
        price: String(100 + minute), change: '1.5', change_range: '1.2', attack_m: String(1 + minute / 2),
        volume_p: '1.1', current_match: minute % 2 === 0 ? 'Y' : 'N', ...extra };
}

// The chains of the Tarvik pages for their own codes (lib/strategyLists.js), or undefined for another path or
// code. The long/short list's last segment is the member's trailing stop, which the pools do not use.
function tarvikPages(path, body) {
    const routes = [
        [/^api\/strategy\/historyToday\/([^/]+)$/, strategyLists.tarvikHistoryToday],
        [/^api\/cowbear\/(?:typeAndHistory|typeAllDayAndHistory)\/([^/]+)$/, strategyLists.tarvikTypeToday],
        [/^api\/cowbear\/history\/type\/([^/]+)$/, strategyLists.tarvikTypeHistory],
        [/^api\/strategy\/joker\/historyToday\/([^/]+)$/, strategyLists.tarvikJokerToday],
        [/^api\/strategy\/joker\/history\/([^/]+)$/, strategyLists.tarvikJokerHistory],
        [/^api\/strategy\/strategyLongShortList\/([^/]+)\/[^/]+$/, strategyLists.tarvikPoolList],
        [/^api\/strategy\/strategyLongShort\/history\/([^/]+)$/, strategyLists.tarvikPoolHistory],
    ];
    for (const [pattern, answer] of routes) {
        const match = pattern.exec(path);
        if (match) return answer(match[1]);
    }
    if (path === 'api/cowbear/match') {
        const symbols = tarvikSymbols(body);
        return symbols ? strategyLists.cowbearMatch(symbols) : undefined;
    }
    return undefined;
}

// A stock's signals of a scope of the market: at minutes 10, 20, ... of its quotes' day that have traded, the
// newest `count`, each at that minute's close with its change from the reference; none for a symbol outside the
// table.
function marketTarvikSignals(symbol, id, count) {
    const m = stockQuotes.model(symbol);
    if (!m || !stockQuotes.presetTable().has(symbol)) return [];
    const out = [];
    for (let minute = 10; minute <= m.bars.length && out.length < count; minute += 10) {
        const close = Number(m.bars[minute - 1].close);
        const change = close - m.reference;
        out.push({ datetime: `${m.date}${hhmmAfterOpen(minute)}`, symbol, id, name: `策略${id}`, price: close.toFixed(2),
            change: change.toFixed(2), change_range: ((change * 100) / m.reference).toFixed(2), attack_m: '1',
            volume_p: '1.1', current_match: 'Y' });
    }
    return out;
}

// The Tarvik answers of a scope of the market outside the pages' own codes (lib/strategyLists.js): a symbol's
// signals are its own (marketTarvikSignals), a strategy code the pages do not know lists no stocks. Undefined
// for a path the fixtures do not answer.
function marketTarvik(path) {
    let match;
    if ((match = /^api\/strategy\/history\/([^/]+)\/([^/]*)$/.exec(path))
        || (match = /^api\/strategy\/joker\/history\/([^/]+)\/([^/]*)$/.exec(path))) {
        return { data: marketTarvikSignals(match[1], match[2], 3) };
    }
    if ((match = /^api\/cowbear\/kline\/([^/]+)$/.exec(path)) && stockQuotes.presetTable().has(match[1])) {
        // The bull/bear icons of a stock on its own day bars: 1 on a rising day, 2 on a falling one.
        return { data: stockQuotes.klineDays(match[1], 30).filter((day) => day.close !== day.open)
            .map((day) => ({ icon: day.close > day.open ? '1' : '2', date: day.date })) };
    }
    if ((match = /^api\/cowbear\/history\/([^/]+)$/.exec(path)) && !path.startsWith('api/cowbear/history/type/')) {
        return { data: marketTarvikSignals(match[1], 'cowbear', 2) };
    }
    if ((match = /^api\/strategy\/strategyLongShort\/history\/symbol\/([^/]+)$/.exec(path))) {
        return intradayDay.tarvikLongShortHistory(match[1]) ? undefined
            : { data: marketTarvikSignals(match[1], '903', 2) };
    }
    const coded = [/^api\/strategy\/strategyLongShort\/history\/[^/]*$/, /^api\/strategy\/historyToday\/[^/]*$/,
        /^api\/strategy\/strategyLongShortList\/[^/]*\/[^/]+$/, /^api\/cowbear\/history\/type\/[^/]*$/,
        /^api\/cowbear\/(typeAndHistory|typeAllDayAndHistory)\/[^/]*$/, /^api\/strategy\/joker\/history\/[^/]*$/,
        /^api\/strategy\/joker\/list\/[^/]*$/, /^api\/strategy\/joker\/historyToday\/[^/]*$/];
    if (coded.some((pattern) => pattern.test(path))) return { data: [] };
    return undefined;
}

function tarvik(rest, body, scope) {
    let path;
    try {
        path = rest.split('/').map((part) => decodeURIComponent(part)).join('/');
    } catch {
        return { message: 'bad path key' };
    }
    const listed = tarvikPages(path, body);
    if (listed !== undefined) return listed;
    const market = scope?.market === true ? marketTarvik(path) : undefined;
    if (market !== undefined) return market;
    let match;
    if ((match = /^api\/ema\/(23|30mk|5mk)\/([^/]+)$/.exec(path))) {
        // The scripted intraday stocks have their own daily, 5- and 30-minute lines (lib/intradayDay.js).
        const scripted = intradayDay.tarvikEma(match[2], match[1], scope?.market === true);
        if (scripted)
            return {data: scripted};
        if (match[1] === '23') {
            // The third row's value is not a number.
            return { data: [{ date: '20261201', ema23: '601.25' }, { date: '20261202', ema23: '603.5' },
                { date: '20261203', ema23: 'n/a' }] };
        }
        const step = match[1] === '5mk' ? 5 : 30;
        return { data: [0, 1, 2].map((i) => ({ date: '20261201', hhmm: hhmmAfterOpen(step * (i + 1)),
            ema: `${600 + i}.5` })) };
    }
    if (path === 'api/strategy/strategy0905Match' || path === 'api/strategy/joker/match') {
        const symbols = tarvikSymbols(body);
        if (!symbols) return { message: 'symbols must be JSON texts' };
        const id = path.includes('joker') ? 907 : 901;
        return { data: symbols.map((symbol, i) => ({ symbol, strategy_id: String(id + (i % 2)),
            current_match: i % 2 === 0 ? 'Y' : 'N' })) };
    }
    if ((match = /^api\/strategy\/strategyLongShortSymbolMatch\/([^/]+)$/.exec(path))) {
        const symbols = tarvikSymbols(body);
        if (!symbols) return { message: 'symbols must be JSON texts' };
        return { data: symbols.map((symbol, i) => ({ symbol, strategy_ids: i % 2 === 0 ? ['903', '905'] : ['904'] })) };
    }
    if ((match = /^api\/strategy\/history\/([^/]+)\/([^/]*)$/.exec(path))) {
        // Multiples 1.5, 2.0 and 2.5: the member's filter keeps some of them.
        return { data: [1, 2, 3].map((i) => tarvikSignal(match[1], match[2], i)) };
    }
    if ((match = /^api\/strategy\/strategyLongShort\/history\/symbol\/([^/]+)$/.exec(path))) {
        const scripted = intradayDay.tarvikLongShortHistory(match[1]);
        if (scripted)
            return {data: scripted};
        return { data: [tarvikSignal(match[1], '903', 10), tarvikSignal(match[1], '905', 11)] };
    }
    if ((match = /^api\/strategy\/strategyLongShort\/history\/([^/]*)$/.exec(path))) {
        return { data: ['1101', '1216'].map((symbol, i) => tarvikSignal(symbol, match[1], 20 + i)) };
    }
    if ((match = /^api\/strategy\/strategyLongShort\/([^/]+)\/([^/]+)$/.exec(path))) {
        const scripted = intradayDay.tarvikLongShortMatches(match[1], scope?.market === true);
        if (scripted)
            return scripted;
        return { long_matchs: [{ date: '20261201', hhmm: '0930', strategy_id: '903' },
            { date: '20261202', strategy_id: '904' }],
        short_matchs: [{ date: '20261203', hhmm: '1000', strategy_id: '905' }],
        short_buysell_logs: [{ date: '20261203', hhmm: '1000', strategy_id: '905', status: '2' },
            { date: '20261204', hhmm: '1100', strategy_id: 'x', status: '258' }] };
    }
    if ((match = /^api\/strategy\/historyToday\/([^/]*)$/.exec(path))) {
        return { data: ['2330', '2317'].map((symbol, i) => tarvikSignal(symbol, match[1], 30 + i)) };
    }
    if ((match = /^api\/strategy\/strategyLongShortList\/([^/]*)\/([^/]+)$/.exec(path))) {
        const id = match[1];
        const signals = id === '903' || id === '904' ? 'long_matchs' : 'short_buysell_logs';
        // A stock without signals (one member), one whose last signal is this strategy's, one whose is not.
        return { data: [{ symbol: '2330' },
            { symbol: '2317', [signals]: [tarvikSignal('2317', 'other', 1), tarvikSignal('2317', id, 2)] },
            { symbol: '2454', [signals]: [tarvikSignal('2454', id, 3), tarvikSignal('2454', 'other', 4)] }] };
    }
    if ((match = /^api\/cowbear\/history\/type\/([^/]*)$/.exec(path))) {
        return { data: [tarvikSignal('3008', `cb${match[1]}`, 40)] };
    }
    if ((match = /^api\/cowbear\/history\/([^/]+)$/.exec(path))) {
        return { data: [tarvikSignal(match[1], 'cowbear', 41), tarvikSignal(match[1], 'cowbear', 42)] };
    }
    if ((match = /^api\/cowbear\/(typeAndHistory|typeAllDayAndHistory)\/([^/]*)$/.exec(path))) {
        const type = match[2];
        // With an icon of the type, with another icon, and a stock carrying its signal under "historys".
        return { data: [{ datetime: '202612010905', symbol: '2330', icon: type.slice(0, 1) || '1' },
            { datetime: '202612010906', symbol: '2317', icon: '0' },
            { symbol: '2454', icon: '9', historys: tarvikSignal('2454', `t${type}`, 50) }] };
    }
    if (path === 'api/cowbear/match') {
        const symbols = tarvikSymbols(body) ?? [];
        return symbols.map((symbol, i) => ({ symbol, icon: String(i % 3) }));
    }
    if ((match = /^api\/cowbear\/kline\/([^/]+)$/.exec(path))) {
        if (TARVIK_ICON_STOCKS.has(match[1]))
            return { data: tarvikIconMarks(match[1]) };
        return { data: [{ icon: '1', date: '20261201' }, { icon: '2', date: '20261202' }] };
    }
    if ((match = /^api\/strategy\/joker\/history\/([^/]*)\/([^/]*)$/.exec(path))) {
        return { data: [tarvikSignal(match[1], match[2], 60), tarvikSignal(match[1], match[2], 61)] };
    }
    if ((match = /^api\/strategy\/joker\/history\/([^/]*)$/.exec(path))) {
        return { data: ['2603', '2609', '2615'].map((symbol, i) => tarvikSignal(symbol, match[1], 62 + i)) };
    }
    if ((match = /^api\/strategy\/joker\/list\/([^/]*)$/.exec(path))) {
        return { data: [{ datetime: '202612010905', symbol: '2330', id: match[1] },
            { datetime: '202612010906', symbol: '2317', id: match[1], historys: tarvikSignal('2317', match[1], 70) }] };
    }
    if ((match = /^api\/strategy\/joker\/historyToday\/([^/]*)$/.exec(path))) {
        return { data: [{ ...tarvikSignal('2330', match[1], 80), icon: '2' },
            { ...tarvikSignal('2317', match[1], 81), icon: '0' }, tarvikSignal('2454', match[1], 82)] };
    }
    return undefined;
}

// The bull/bear K-line icons of the Tarvik induction chart's stock, on its own day bars: icon 1 on the rising
// bars of its last 30 days, 2 on the falling ones, one of another icon (3), and a record without icon or date.
const TARVIK_ICON_STOCKS = new Set(['2454']);

function tarvikIconMarks(symbol) {
    const days = require('./stockQuotes').klineDays(symbol, 30);
    const marks = [];
    days.forEach((day, k) => {
        if (k % 3 !== 0 || day.close === day.open) return;
        marks.push({ icon: day.close > day.open ? '1' : '2', date: day.date });
    });
    if (days.length > 1) marks.push({ icon: '3', date: days[1].date });
    marks.push({ icon: '', date: '' });
    return marks;
}

const BEARER = { OrvathApi: orvath, HollinApi: hollin, MarrowinApi: marrowin, tarvikApi: tarvik };

// The answer of a strategy bearer family for a path after its base, or undefined when it has none.
function bearer(family, rest, body, scope, query) {
    const handler = BEARER[family];
    return handler ? handler(rest, body, scope, query) : undefined;
}

// ---------------------------------------------------------------- dataTrans families

// Per request code: the keys in the order the client sends them, each with whether it enters the checksum.
const WEB_DEVICE = [['deviceToken', true], ['deviceUUID', true], ['deviceType', true]];
const DEVICE = WEB_DEVICE; // the same keys; the type's value ("M" or "W") is the client's
const TOKEN = ['memberToken', true];
const MEMBER_ID = ['memberId', false];
const STOCK = ['stockNo', true];
const CODES = {
    Ostrel_O_10: [...WEB_DEVICE, STOCK],
    KSV_O_58: [...DEVICE, TOKEN],
    KSV_O_101: [...DEVICE, TOKEN],
    KSV_O_102: [...DEVICE, TOKEN, MEMBER_ID],
    KSV_O_61: [...DEVICE, TOKEN, MEMBER_ID, ['tacticsId', true], ['tacticsName', true], ['condition', false]],
    KSV_O_62: [...DEVICE, TOKEN, MEMBER_ID, ['tacticsId', true]],
    KSV_O_63: [...DEVICE, TOKEN, ['tacticsId', true]],
    KSV_O_78: [...DEVICE, ['type', true], STOCK, TOKEN],
    KSV_O_86: [...DEVICE, TOKEN, STOCK],
    KSV_O_89: [...DEVICE, TOKEN],
    KSV_O_91: [...DEVICE, TOKEN, STOCK],
    KSV_O_92: [...DEVICE, TOKEN, STOCK],
    KSV_O_93: [...DEVICE, TOKEN, STOCK],
    KSV_O_95: [...DEVICE, TOKEN, STOCK],
    KSV_O_99: [...DEVICE, TOKEN],
    KSV_O_100: [...DEVICE, TOKEN],
    KSV_O_104: [...DEVICE, STOCK, TOKEN],
    DKF_O_98: [...DEVICE, TOKEN, STOCK],
    DKF_O_122: [...DEVICE, TOKEN, ['stockNo', false]],
    DKF_O_126: [...DEVICE, TOKEN, STOCK],
    DKF_O_129: [...DEVICE, TOKEN, STOCK],
    DKF_O_130: [...DEVICE, TOKEN, STOCK],
    DKF_O_137: [...DEVICE, ['memberUid', true]],
    DKF_O_138: [...DEVICE, ['memberUid', true], ['strategy', false]],
};

// The table of a code; the Veldran pools take any other code of the family with the device keys alone. The
// lists a page asks for by its own Skelvar or Drexo code are the terminal's when they carry a member token;
// other bodies under such codes get the family's plain answer.
function codeTable(family, txid, fields = {}) {
    if (CODES[txid]) return CODES[txid];
    if (family === 'VeldranApi' && txid.startsWith('Ostrel_O_')) return WEB_DEVICE;
    // The screening lists a page frame asks for by its own code.
    const member = Object.hasOwn(fields, 'memberToken');
    if (family === 'SkelvarApi' && txid.startsWith('KSV_O_') && member) return [...DEVICE, TOKEN];
    // Drexo pools, lists and logs without a key of their own.
    if (family === 'FinancialDrexoApi' && txid.startsWith('DKF_O_') && member) return [...DEVICE, TOKEN];
    return null;
}

// The answers of the dataTrans codes, by code; `text(key)` reads a request field.
const ANSWERS = {
    // 2330 and 2317 keep the two fixed signals the data centre's reader is tested with (but in a scope of the
    // market); another stock has its own history.
    Ostrel_O_10: (text, fields, scope) => (!['2330', '2317'].includes(text('stockNo')) || scope?.market === true
        ? { stocks: strategyLists.veldranHistory(text('stockNo')) }
        : { stocks: [1, 2].map((day) => ({ tradingDay: `2026120${day}`, stockNo: text('stockNo'),
        rebot_type: String(day), rebot_title: `訊號${day}`, close: '101.5', pxSpread: '1.5', pxSpreadRate: '1.5' })) }),
};

// Skelvar: the screening lists by code. KSV_O_70 names 2330 and 2317, KSV_O_71 2317 and 2454 with newer
// figures; an item without a stock number is in both.
const SKELVAR_LISTS = {
    KSV_O_70: [{ stockNo: '2330', sort: '1', PER: '20.5', EPS: '9.5', rebot1: '1' }, { sort: '9' },
        { stockNo: '2317', sort: '2', PER: '11.5', EPS: '5.5' }],
    KSV_O_71: [{ stockNo: '2317', sort: '1', PER: '12.5' }, { stockNo: '2454', sort: '2', PER: '25' }, { sort: '9' }],
    KSV_O_99: [{ stockNo: '6488', sort: '1' }],
    KSV_O_100: [{ stockNo: '2881', sort: '1' }, { stockNo: '2330', sort: '2' }],
};

// The member's saved tactics, per scope and member id, kept in save order.
function memberTactics(scope, memberId) {
    if (!scope.skelvarTactics) scope.skelvarTactics = new Map();
    let tactics = scope.skelvarTactics.get(memberId);
    if (!tactics) scope.skelvarTactics.set(memberId, tactics = new Map());
    return tactics;
}

// The screening catalogue: the first two have no group (a category that is no letter A to Z, none at all);
// titles carry quotes, backslashes and markup, which must survive every round trip.
const SKELVAR_CONDITIONS = [
    {id: 'C1', title: '營收成長', sort: '2', data_limit: '0,100', category: '財務', show_data: '1'},
    {id: 'C2', title: '本益比', show_data: '0'},
    {
        id: 'A01',
        title: 'EPS 大於',
        sort: '1',
        data_limit: '0,1,2,3,5',
        show_limit: '元',
        default_limit: '1',
        category: 'A1'
    },
    {
        id: 'A02',
        title: '"殖利率" 高於',
        sort: '2',
        data_limit: '3,4,5,6',
        show_limit: '%',
        default_limit: '4',
        category: 'A1'
    },
    {id: 'A03', title: 'ROE <近四季> & 穩定', sort: '3', category: 'A2', show_data: '0'},
    {
        id: 'B01',
        title: '站上均線 \\ 多頭排列',
        sort: '1',
        data_limit: '5,10,20,60',
        show_limit: '日',
        default_limit: '20',
        category: 'B'
    },
    {id: 'B02', title: 'KD 黃金交叉', sort: '2', category: 'B', show_data: '0'},
    {
        id: 'C01',
        title: '外資連買',
        sort: '1',
        data_limit: '1,3,5,10',
        show_limit: '日',
        default_limit: '3',
        category: 'C'
    },
    {
        id: 'C02',
        title: '投信買超 "張數"',
        sort: '2',
        data_limit: '100,500,1000',
        show_limit: '張',
        default_limit: '500',
        category: 'C'
    },
    {
        id: 'D01',
        title: '月營收年增率',
        sort: '1',
        data_limit: '10,20,30,50',
        show_limit: '%',
        default_limit: '20',
        category: 'D'
    },
];

// A saved condition as the tactics reply gives it back: the chosen value as the condition's "default_limit".
function savedCondition(item) {
    if (!item || typeof item !== 'object' || Array.isArray(item))
        return item;
    const {val, ...rest} = item;
    return val === undefined ? rest : {...rest, default_limit: String(val)};
}

// Ids the service gives new tactics, counted per scope.
function newTacticId(scope) {
    scope.skelvarTacticCount = (scope.skelvarTacticCount ?? 0) + 1;
    return `T${1000 + scope.skelvarTacticCount}`;
}

// A tactic of any member of the scope by its id, or undefined.
function savedTactic(scope, id) {
    for (const tactics of scope.skelvarTactics?.values() ?? []) {
        if (tactics.has(id))
            return tactics.get(id);
    }
    return undefined;
}

// The stocks a saved tactic selects: each condition narrows the list by one stock, never below one.
const TACTIC_POOL = ['2330', '2317', '2454', '2881', '3008', '1101', '2603', '6505', '2882'];
function tacticStocks(tactic) {
    const count = Math.max(1, TACTIC_POOL.length - tactic.condition.length);
    return TACTIC_POOL.slice(0, count).map((stockNo, i) => ({stockNo, sort: String(i + 1)}));
}

// Signals priced from the stock's own day bars: the close of the signal's day (or of the last day before it,
// or the newest one) and its change from the day before.
function pricedSignals(stockNo, signals) {
    const bars = require('./stockQuotes').klineDays(stockNo, 60);
    return signals.map((signal) => {
        const date = (signal.datetime ?? signal.date).slice(0, 8);
        let i = bars.length - 1;
        while (i > 0 && bars[i].date > date) --i;
        if (i < 0) return signal;
        if (bars[i].date > date) i = bars.length - 1;
        const close = bars[i].close;
        const previous = i > 0 ? bars[i - 1].close : close;
        return { ...signal, price: close.toFixed(2), closePrice: close.toFixed(2),
            pxSpread: (close - previous).toFixed(2), pxSpreadRate: ((close / previous - 1) * 100).toFixed(2) };
    });
}

// In a scope of the market alone a screening list's P/E and EPS are the stock's own (its statements' trailing
// EPS and the reference price over it, lib/financialReports.js), as the stock list shows them: the fixed figures
// the readers' tests pin stay in the tests' scopes. An ETF carries neither.
function marketFigures(reply, scope) {
    if (scope?.market !== true || !Array.isArray(reply?.stocks)) return reply;
    const figure = (x) => (x === null ? '' : String(x));
    // Copies: the fixed lists are shared by every scope, and a test's scope must keep reading its figures.
    const stocks = reply.stocks.map((item) => {
        const value = item && typeof item === 'object' && financialReports.valuation(item.stockNo);
        if (!value) return item;
        const own = { ...item };
        if ('PER' in own) own.PER = figure(value.per);
        if ('EPS' in own) own.EPS = figure(value.eps);
        return own;
    });
    return { ...reply, stocks };
}

function skelvar(txid, text, fields, scope) {
    const stock = text('stockNo');
    switch (txid) {
    case 'KSV_O_58':
        return { Data: marketSeries.surpriseItems(scope?.market === true) };
    case 'KSV_O_101':
        return {condition: SKELVAR_CONDITIONS};
    case 'KSV_O_102':
        return { tactics: [...memberTactics(scope, text('memberId')).values()] };
    case 'KSV_O_61': {
        if (!Array.isArray(fields.condition)) return { result: '1000', message: '條件錯誤' };
        // A tactic saved without an id is new: the service names it.
        const id = text('tacticsId') || newTacticId(scope);
        memberTactics(scope, text('memberId'))
            .set(id, {id, title: text('tacticsName'), condition: fields.condition.map(savedCondition)});
        return {};
    }
    case 'KSV_O_62':
        memberTactics(scope, text('memberId')).delete(text('tacticsId'));
        return {};
    case 'KSV_O_63': {
        const saved = savedTactic(scope, text('tacticsId'));
        if (saved)
            return {stocks: tacticStocks(saved)};
        return { stocks: [{ stockNo: '3008', sort: '1', PER: '30' }, { stockNo: '2330', sort: '2' }] };
    }
    case 'KSV_O_78':
    case 'KSV_O_104':
        return { stocks: pricedSignals(stock, [
            { datetime: '202612010905', symbol: 'A', id: '1', name: '多方', type: '5' },
            { date: '20261202', hhmm: '1330', symbol: 'B', id: '2', type: '0' }]) };
    case 'KSV_O_86':
        // A score reply names its own stock number, which the client must not take as the key.
        return { rebot2: '1', ...financialReports.screeningScores(stock), stockNo: 'elsewhere' };
    case 'KSV_O_89':
        return stock === '' ? { stocks: JSON.stringify([['2330', '台積電'], ['2317'], []]) } : {};
    case 'KSV_O_91':
        // A list of stocks is the comparison page's; a single number keeps the plain fixture.
        if (compareBonds.compareData(stock)) return compareBonds.compareData(stock);
        if (scope?.market === true) return compareBonds.compareData(`${stock},`) ?? { stocks: [] };
        return { stocks: [{ stockNo: stock, stockName: '比較', PER: '15.5', ROE: '22.5', PEG: '1.25' },
            { stockNo: '2317', stockName: '鴻海', PER: '10' }] };
    case 'KSV_O_92':
    case 'KSV_O_93':
        if (txid === 'KSV_O_93' && compareBonds.reportLink(stock)) return compareBonds.reportLink(stock);
        return stock === 'nourl' ? { } : { url: `https://reports.example.com/${txid}/${stock}.pdf` };
    case 'KSV_O_95':
        return { stocks: [{ stockNo: stock, PER: '14.5', rebot3: '1' }] };
    default:
        return { stocks: SKELVAR_LISTS[txid] ?? [] };
    }
}

// Drexo: pools by code (DKF_O_51 to 54 carry the pool as JSON inside a text), surges, treasures, series and
// the member's tactics text, kept per member.
const DREXO_POOLS = {
    DKF_O_50: [{ stock_no: '2330', sort: '1' }, { stockNo: '2317', sort: '2' }],
    DKF_O_118: [{ symbol: '2454' }],
    DKF_O_60: [],
};
const DREXO_WRAPPED = {
    DKF_O_51: JSON.stringify([{ stockNo: '2330' }, { stock_no: '6488', sort: '4' }]),
    DKF_O_52: '{"pool":[{"stockNo":"3008"}]}',
    DKF_O_53: 'not json',
    DKF_O_54: '',
};

// The member's combined tactics before any save: one tactic of two rankings (sector inflows 301 and strong
// stocks 304, whose lists share 2454); the group fixture account starts with none, so a profile's tactics go
// up.
const DREXO_DEFAULT_TACTICS = [{uid: 'u0', name: '預設', tactics: '301,304'}];
const DREXO_MEMBER_TACTICS = {
    M10000050: []
};

// The pools of the PowerDrexo pages, chosen afresh each trading day: DKF_O_61 to 64 plain, DKF_O_71 as a JSON
// text (the wrapped form), eight to fourteen stocks of the table each.
const DREXO_DAY_POOLS = new Set(['DKF_O_61', 'DKF_O_62', 'DKF_O_63', 'DKF_O_64']);
const DREXO_DAY_WRAPPED = new Set(['DKF_O_71']);

function drexoDayPool(code) {
    const day = strategyLists.listDays(1)[0];
    const random = generator(`pool-size/${code}/${day.date}`);
    return strategyLists.shuffled(`pool/${code}/${day.date}`).slice(0, 8 + Math.floor(random() * 7))
        .map((stockNo, i) => ({ stockNo, sort: String(i + 1) }));
}

// The market's energy-surge log: the day's three newest surges of attacking stocks, time, price and change at
// the surge.
function energySurges() {
    const day = strategyLists.listDays(1)[0];
    const signals = strategyLists.daySignals('surge', 1, day, 3,
        { accept: (symbol) => strategyLists.attacks(symbol, day.date) });
    const date = `${day.date.slice(0, 4)}/${day.date.slice(4, 6)}/${day.date.slice(6)}`;
    return signals.map((s) => ({ stockNo: s.symbol, triggerTime: `${date} ${s.hhmm.slice(0, 2)}:${s.hhmm.slice(2)}`,
        triggerPrice: s.price, pxSpread: s.change, pxSpreadRate: s.rate }));
}

function packedSeries(stockNo, market = false) {
    if (stockNo === 'bad') return 'not base64 !!';
    if (stockNo === 'bomb') return zlib.gzipSync(Buffer.alloc(17 * 1024 * 1024, 0x20)).toString('base64');
    if (stockNo === 'notjson') return zlib.gzipSync(Buffer.from('{"stocks":[')).toString('base64');
    // 2330 and 2317 keep three fixed dates; any other stock's series follows its own day K-lines (the last 40
    // days), seeded per stock and date, so the induction chart joins a value to each of them.
    const fixed = !market && (stockNo === '2330' || stockNo === '2317');
    const stocks = fixed ? [1, 2, 3].map((i) => ({ trading_date: `2026120${i}`, value4: `${i}.5`, value5: '2',
        value6: '3', data: `${stockNo}` })) : require('./dataApiKLine').dayDates(stockNo, 40).map((date) => {
        const random = generator(`DKF_O_129/${stockNo}/${date}`);
        const value = () => ((random() - 0.5) * 10).toFixed(2);
        return { trading_date: date, value4: value(), value5: value(), value6: value(), data: value() };
    });
    const series = JSON.stringify({ stocks });
    // Gzip for most stocks, zlib for 2317: the client takes either header.
    const packed = stockNo === '2317' ? zlib.deflateSync(Buffer.from(series)) : zlib.gzipSync(Buffer.from(series));
    return packed.toString('base64');
}

// The Drexo average volume of each minute, "HHMM_lots" from 09:00 to 13:29, heavier at the open and the close: a
// stock of the table's share out its 5-day average volume (the last average volume's avgVolume5, its K-line's
// newest five days), so the minutes add up to it; another symbol's are seeded. The 10:30 text comes malformed
// ("1O30", a letter O), as the service once sent it. Without a stock the reader's fixture stands: two plain
// numbers and two empty pieces.
function drexoVolumeAverages(stockNo) {
    if (!stockNo) return '1200,,1350,';
    const random = generator(`DKF_O_126/${stockNo}`);
    const base = 40 + Math.floor(random() * 160);
    const weights = [];
    for (let minute = 0; minute < 270; minute++) {
        const edge = Math.min(minute, 269 - minute);
        weights.push((1 + 2.5 * Math.exp(-edge / 25)) * (0.8 + 0.4 * random()));
    }
    const average = stockQuotes.isKnown(stockNo) ? Number(require('./dataApiNews').averageVolume(stockNo).avgVolume5) : 0;
    const total = weights.reduce((sum, weight) => sum + weight, 0);
    return weights.map((weight, minute) => {
        const lots = average > 0 ? (average * weight) / total : base * weight;
        const hhmm = minute === 90 ? '1O30' : hhmmAfterOpen(minute);
        return `${hhmm}_${lots.toFixed(1)}`;
    }).join(',');
}

// A treasure pick at 09:10 of the quotes' day, at the price the stock's own quotes show then.
function treasurePick(stockNo) {
    const day = strategyLists.listDays(1)[0];
    const at = strategyLists.priceAt(stockNo, day, 10);
    if (!at)
        return {stockNo};
    const date = `${day.date.slice(0, 4)}/${day.date.slice(4, 6)}/${day.date.slice(6)}`;
    return {stockNo, time: `${date} 09:10`, close: at.price, pxSpread: at.change, pxSpreadRate: at.rate};
}

// The stocks whose energy-surge log is a dated history: a surge on some of the stock's last ten K-line days, at
// that day's close, with one entry of another stock left in, as the service's log has been seen to carry.
const SURGE_LOGS = new Set(['2454', '6901', '6902', '6903']);

function surgeLog(stockNo) {
    const kline = require('./dataApiKLine');
    const layout = kline.LAYOUTS[kline.DATASETS['BU1-10001a']];
    const random = generator(`DKF_O_98/${stockNo}`);
    const rows = kline.series('BU1-10001a', stockNo, 10).reverse();
    const log = [];
    for (const row of rows) {
        if (random() < 0.5) continue;
        const date = row[layout.date];
        const close = Number(row[layout.open + 3]);
        const spread = (close * (0.02 + random() * 0.05)).toFixed(2);
        log.push({ stockNo, triggerTime: `${date.slice(0, 4)}-${date.slice(4, 6)}-${date.slice(6)} 09:${
            String(5 + Math.floor(random() * 50)).padStart(2, '0')}:00`, triggerPrice: close.toFixed(2), pxSpread: spread,
        pxSpreadRate: ((Number(spread) * 100) / close).toFixed(2) });
    }
    log.push({ stockNo: '1010', triggerTime: '2026-11-30 09:10:00', triggerPrice: '101', pxSpread: '1', pxSpreadRate: '0.9' });
    return log;
}

// A stock's surge log of a scope of the market: the days of its last ten that closed above the day before, at
// that close with its rise; nothing for a symbol outside the table.
function marketSurgeLog(stockNo) {
    if (!stockQuotes.presetTable().has(stockNo)) return [];
    const days = stockQuotes.klineDays(stockNo, 11);
    const log = [];
    for (let i = days.length - 1; i > 0; --i) {
        const rise = days[i].close - days[i - 1].close;
        if (!(rise > 0)) continue;
        const d = days[i].date;
        log.push({ stockNo, triggerTime: `${d.slice(0, 4)}-${d.slice(4, 6)}-${d.slice(6)} 13:30:00`,
            triggerPrice: days[i].close.toFixed(2), pxSpread: rise.toFixed(2),
            pxSpreadRate: ((rise * 100) / days[i - 1].close).toFixed(2) });
    }
    return log;
}

function drexo(txid, text, fields, scope) {
    const stock = text('stockNo');
    if (!scope.drexoTactics) scope.drexoTactics = new Map();
    switch (txid) {
    case 'DKF_O_99':
        return { stocks: energySurges() };
    case 'DKF_O_98':
        if (scope?.market === true) return { stocks: marketSurgeLog(stock) };
        if (SURGE_LOGS.has(stock)) return { stocks: surgeLog(stock) };
        return { stocks: [{ stockNo: stock || '1010', triggerTime: '09051', triggerPrice: '101', pxSpread: '1',
            pxSpreadRate: '0.9' }] };
    case 'DKF_O_120':
        // 2603 keeps the readers' fixture ("close_price" after "close") but in a scope of the market.
        if (scope?.market === true) return { stocks: [treasurePick('3008'), treasurePick('2603')] };
        return {stocks: [treasurePick('3008'), {stockNo: '2603', close: '1', close_price: '2'}]};
    case 'DKF_O_121':
        return {stocks: [{...treasurePick('1101'), value3: '3', value4: '4'}]};
    case 'DKF_O_122':
        // Without a stock, the day's per-stock pick is one that neither timed list holds.
        return {stocks: [{...treasurePick(stock || '2330'), value3: '3', value4: '4'}]};
    case 'DKF_O_126':
        return { volumeAvg: drexoVolumeAverages(stock) };
    case 'DKF_O_129':
    case 'DKF_O_130':
        // 2330 and 2317 keep their fixed dates but in a scope of the market, where their days are their own.
        return { data: packedSeries(stock, scope?.market === true) };
    case 'DKF_O_137': {
        const saved = scope.drexoTactics.get(text('memberUid'));
        return {
            strategy:
                saved ?? JSON.stringify(DREXO_MEMBER_TACTICS[text('memberUid')] ?? DREXO_DEFAULT_TACTICS)
        };
    }
    case 'DKF_O_138':
        if (!Array.isArray(fields.strategy)) return { result: '1000', message: '策略格式錯誤' };
        scope.drexoTactics.set(text('memberUid'), JSON.stringify(fields.strategy));
        return {};
    default:
        if (DREXO_DAY_POOLS.has(txid)) return { stocks: drexoDayPool(txid) };
        if (DREXO_DAY_WRAPPED.has(txid)) return { stocks: JSON.stringify(drexoDayPool(txid)) };
        if (Object.hasOwn(DREXO_WRAPPED, txid)) return { stocks: DREXO_WRAPPED[txid] };
        return { stocks: DREXO_POOLS[txid] ?? [] };
    }
}

function veldranPool() {
    // "symbol" wins over "stock_no" when both are there.
    return { stocks: [{ stock_no: '1111', symbol: '2330', sort: '1' }, { stockNo: '2317', sort: '2' },
        { stock_no: '2454', sort: '3' }] };
}

// The PowerOstrel page's pools (Ostrel_O_21 to 29, the codes of its page texts): six to twelve stocks of the
// table each, chosen afresh each trading day.
const OSTREL_PAGE_POOLS = new Set(Array.from({length: 9}, (_, i) => `Ostrel_O_${21 + i}`));

function ostrelPagePool(code) {
    const day = strategyLists.listDays(1)[0];
    const random = generator(`ostrel-size/${code}/${day.date}`);
    return {
        stocks: strategyLists.shuffled(`ostrel/${code}/${day.date}`)
                    .slice(0, 6 + Math.floor(random() * 7))
                    .map((stockNo, i) => ({stockNo, sort: String(i + 1)}))
    };
}

const TRANS_FAMILIES = new Set(['FinancialDrexoApi', 'VeldranApi', 'SkelvarApi']);

// Checks the request's keys and their order against the code's table and its checksum over the summed keys;
// a text naming the first fault, or null when the request is sound.
function checkRequest(family, txid, fields) {
    const wanted = codeTable(family, txid, fields);
    if (!wanted) return null;
    const keys = Object.keys(fields).filter((key) => key !== 'checksum');
    const names = wanted.map(([key]) => key);
    if (keys.join(',') !== names.join(',')) return `keys ${keys.join(',')} instead of ${names.join(',')}`;
    const summed = wanted.filter(([, sum]) => sum).map(([key]) => (typeof fields[key] === 'string'
        ? fields[key] : JSON.stringify(fields[key])));
    if (envelope.checksumOf(txid, summed).checksum !== fields.checksum) return 'checksum mismatch';
    return null;
}

// The inner reply of a strategy dataTrans request, or undefined when the family or code is not one of these.
function dataTrans(family, txid, fields, scope, ok, fail) {
    if (!TRANS_FAMILIES.has(family) || !codeTable(family, txid, fields)) return undefined;
    const fault = checkRequest(family, txid, fields);
    if (fault) return { ...fail('badChecksum'), fault };
    const text = (key) => (typeof fields[key] === 'string' ? fields[key] : '');
    if (ANSWERS[txid]) return ok(ANSWERS[txid](text, fields, scope));
    if (family === 'VeldranApi')
        return ok(OSTREL_PAGE_POOLS.has(txid) ? ostrelPagePool(txid) : veldranPool());
    if (family === 'SkelvarApi') return ok(marketFigures(skelvar(txid, text, fields, scope), scope));
    if (family === 'FinancialDrexoApi') return ok(drexo(txid, text, fields, scope));
    return undefined;
}

module.exports = { bearer, dataTrans, checkRequest, TRANS_FAMILIES };
