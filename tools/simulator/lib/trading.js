// Simulated trading: the back office's holdings pool, positions, orders and today's order requests
// (TBO_O_07 to TBO_O_10, enciphered data transfer) and the trade service's account, order and request states
// (bearer REST). One book per account in the caller's scope; a limit order that crosses the simulated price,
// and every market order, fills at once at that price.
'use strict';

// The simulated market: price, previous close, market (1 listed, 2 over the counter).
const QUOTES = {
    2330: { name: '台積電', price: 1005, close: 998, market: 1 },
    2317: { name: '鴻海', price: 182.5, close: 184, market: 1 },
    2454: { name: '聯發科', price: 1320, close: 1305, market: 1 },
    2881: { name: '富邦金', price: 88.6, close: 88.1, market: 1 },
    6488: { name: '環球晶', price: 445, close: 452.5, market: 2 },
    3008: { name: '大立光', price: 2300, close: 2285, market: 1 },
};
// Every account starts holding these (lots, average cost); they are the holdings all day.
const START_POSITIONS = [
    { stock: '2330', lots: 2, cost: 950 },
    { stock: '2317', lots: 5, cost: 170.2 },
];
const MAX_ORDERS = 500;
const MAX_LOTS = 499;

function two(n) {
    return String(n).padStart(2, '0');
}

function taipeiNow() {
    const t = new Date(Date.now() + 8 * 3600 * 1000);
    return {
        date: `${t.getUTCFullYear()}/${two(t.getUTCMonth() + 1)}/${two(t.getUTCDate())}`,
        time: `${two(t.getUTCHours())}:${two(t.getUTCMinutes())}:${two(t.getUTCSeconds())}`,
    };
}

// "1234567.8" as the back office writes amounts: thousands separated.
function grouped(value, decimals = 0) {
    const [whole, fraction] = Math.abs(value).toFixed(decimals).split('.');
    const text = whole.replace(/\B(?=(\d{3})+(?!\d))/g, ',');
    return `${value < 0 ? '-' : ''}${text}${fraction ? `.${fraction}` : ''}`;
}

function bookOf(scope, account) {
    if (!scope.tradingBooks) scope.tradingBooks = new Map();
    let book = scope.tradingBooks.get(account.account);
    if (!book) {
        book = { seq: 1, orders: new Map(), requests: [], positions: new Map() };
        for (const { stock, lots, cost } of START_POSITIONS) book.positions.set(stock, { shares: lots * 1000, cost });
        scope.tradingBooks.set(account.account, book);
    }
    return book;
}

function next(book, prefix) {
    return `${prefix}${String(book.seq++).padStart(6, '0')}`;
}

// Fills what is left of an order when its price crosses the simulated one.
function tryFill(book, order, now) {
    const quote = QUOTES[order.sym];
    const left = order.qty - order.filled;
    if (order.cancelled || left <= 0) return;
    const crosses = order.ot === 'M' || (order.bs === 'B' ? order.px >= quote.price : order.px <= quote.price);
    if (!crosses) return;
    order.fills.push({ oid: order.oid, ex: order.ex, ft: '0', px: quote.price, qty: left, seq: next(book, 'F'),
        sym: order.sym, time: now.time });
    order.filled += left;
    // The holdings (TBO_O_08) stay the day's opening ones: a member learns of today's fills from the orders
    // (account state, account topic) and adds them to those holdings.
}

function requestJson(request, order) {
    return { bk: '9A95', bs: request.bs, err: request.err, ex: request.ex, fn: request.fn, oid: request.oid,
        ot: request.ot, pending: order && !order.cancelled && order.filled < order.qty ? 'true' : 'false',
        px: request.px, qty: request.qty, req: request.req, sym: request.sym, tif: request.tif,
        time: request.time, tot: request.tot, act: request.act, trans_px: request.trans_px,
        trans_qty: request.trans_qty };
}

function orderJson(book, order) {
    return { oid: order.oid, requests: order.requests.map((req) => requestJson(book.requests[req], order)),
        orderFills: order.fills };
}

// TBO_O_09: a new order ("N"), a change of price or lots ("R") or a cancel ("C"). A refused request is still
// in today's list, with its reason in "err".
function placeOrder(book, text, ctx, publish) {
    const now = taipeiNow();
    const fn = text('fn');
    const px = Number(text('px'));
    const qty = Number(text('qty'));
    const request = { bs: text('bs'), err: '', ex: text('ex'), fn, oid: text('oid'), ot: text('ot'), px,
        qty, req: next(book, 'Q'), sym: text('stock_code'), tif: text('tif'), time: now.time,
        tot: Number(text('tot')) || 0, act: '', trans_px: 0, trans_qty: 0 };
    const refuse = (reason) => {
        request.err = reason;
        if (book.requests.length < MAX_ORDERS) book.requests.push(request);
        return ctx.fail('badParameter');
    };
    if (!['N', 'R', 'C'].includes(fn) || !['B', 'S'].includes(request.bs) || !['L', 'M'].includes(request.ot)) {
        return refuse('委託內容錯誤');
    }
    if (!Object.hasOwn(QUOTES, request.sym)) return refuse('查無此股票');
    if (!/^[0-9]+(\.[0-9]+)?$/.test(text('px')) || (fn === 'N' && request.ot === 'L' && !(px > 0))) {
        return refuse('價格錯誤');
    }
    if (!Number.isInteger(qty) || qty < 0 || (fn === 'N' && (qty < 1 || qty > MAX_LOTS))) return refuse('張數錯誤');
    if (book.requests.length >= MAX_ORDERS) return refuse('委託筆數已達上限');
    let order;
    if (fn === 'N') {
        request.oid = next(book, 'O');
        order = { oid: request.oid, bs: request.bs, ex: request.ex, ot: request.ot, sym: request.sym,
            px: request.ot === 'M' ? QUOTES[request.sym].price : px, qty, filled: 0, cancelled: false,
            requests: [], fills: [] };
        book.orders.set(order.oid, order);
    } else {
        order = book.orders.get(request.oid);
        if (!order) return refuse('查無此委託');
        if (order.cancelled || order.filled >= order.qty) return refuse('委託已完成');
        if (fn === 'C') {
            order.cancelled = true;
        } else if (px > 0 && px !== order.px) {
            // A new price ("P"); the lots stay.
            request.act = 'P';
            order.px = px;
        } else if (qty >= 1 && qty <= order.qty - order.filled) {
            // Fewer lots ("Q"): qty is what is taken off, at most what is still open.
            request.act = 'Q';
            order.qty -= qty;
        } else {
            return refuse(qty >= 1 ? '張數錯誤' : '委託內容錯誤');
        }
        request.trans_px = order.px;
        request.trans_qty = order.qty;
    }
    order.requests.push(book.requests.length);
    book.requests.push(request);
    const fillsBefore = order.fills.length;
    tryFill(book, order, now);
    const bodies = accountEvents(request, order, fillsBefore);
    // The feed hears of the request once its reply is on its way, as the trade service tells it afterwards.
    if (publish) setImmediate(() => bodies.forEach((body) => publish(body)));
    return ctx.ok({ req: request.req, oid: order.oid });
}

// ---- The account topic ("/topic/account." + broker account): what the trade service tells the member's
// feed about each accepted request, at once and in order: RN for a new order, RR for a change, RC for a
// cancel, then an RF per fill it caused. A refused request tells the feed nothing. Numbers travel as texts,
// quantities in lots.
function accountTopic(account) {
    return `/topic/account.${account.broker_account}`;
}

function accountRequestBody(request) {
    const fn = { N: 'RN', R: 'RR', C: 'RC' }[request.fn];
    return JSON.stringify({ fn, err: '00', req: request.req, oid: request.oid, sym: request.sym, bs: request.bs,
        ex: request.ex, ot: request.ot, tif: request.tif, px: String(request.px), qty: String(request.qty),
        tot: String(request.tot), act: request.act, time: request.time });
}

function accountFillBody(fill) {
    return JSON.stringify({ fn: 'RF', err: '00', oid: fill.oid, seq: fill.seq, sym: fill.sym, ex: fill.ex,
        ft: fill.ft, px: String(fill.px), qty: String(fill.qty), time: fill.time });
}

// The bodies an accepted request gives: its own, then one per fill it caused.
function accountEvents(request, order, fillsBefore) {
    return [accountRequestBody(request), ...order.fills.slice(fillsBefore).map(accountFillBody)];
}

// Account-topic bodies the screens must take apart carefully, for POST /publish: a fill repeated with the
// same seq (applied once), a request of another client (dropped), an event with an error, a body that is
// no JSON, and a change by lots and one by price of the order `oid`.
function accountCases(oid, sym = '2330') {
    return {
        repeatedFill: [accountFillBody({ oid, seq: 'F900001', sym, ex: 'tse', ft: '0', px: 1005, qty: 1, time: '' }),
            accountFillBody({ oid, seq: 'F900001', sym, ex: 'tse', ft: '0', px: 1005, qty: 1, time: '' })],
        foreignRequest: [JSON.stringify({ fn: 'RN', err: '00', req: 'Q999999', oid: 'O999999', sym, bs: 'B',
            ex: 'tse', ot: 'L', tif: 'R', px: '1000', qty: '1', tot: '0' })],
        refused: [JSON.stringify({ fn: 'RN', err: '12', req: 'Q999998', oid: 'O999998', sym })],
        notJson: ['fn=RN;oid=' + oid],
        changeByLots: (req) => JSON.stringify({ fn: 'RR', err: '00', req, oid, sym, bs: 'B', ex: 'tse', ot: 'L',
            tif: 'R', act: 'Q', px: '0', qty: '1', tot: '0' }),
        changeByPrice: (req, px) => JSON.stringify({ fn: 'RR', err: '00', req, oid, sym, bs: 'B', ex: 'tse',
            ot: 'L', tif: 'R', act: 'P', px: String(px), qty: '0', tot: '0' }),
    };
}

function positionsJson(book) {
    const now = taipeiNow();
    const list = [];
    for (const [stock, position] of book.positions) {
        if (position.shares === 0) continue;
        const quote = QUOTES[stock];
        const value = quote.price * position.shares;
        const cost = position.cost * position.shares;
        const profit = value - cost;
        list.push({ stock_code: stock, stock_name: quote.name, inventory_date: now.date,
            price: String(quote.price), chg: (quote.price - quote.close).toFixed(2), amt: grouped(position.shares),
            amt_chg: String(Math.round((quote.price - quote.close) * position.shares)),
            amt_cost: grouped(cost, 2), avg_cost: position.cost.toFixed(2), ur_profit: grouped(profit),
            ur_profit_chg: grouped((quote.price - quote.close) * position.shares),
            ur_profit_rate: ((profit / cost) * 100).toFixed(2), sh_rate: '100', tatal_assets_rate: '0',
            new_sh: '0', emptied: '0', sh_reason: '0' });
    }
    return list;
}

// The back office's codes; undefined for any other (ctx as watchGroups). `publish` (destination, body)
// delivers to the feeds of the caller's scope.
function backOffice(txid, ctx, publish) {
    const { text, need, account } = ctx;
    if (!['TBO_O_07', 'TBO_O_08', 'TBO_O_09', 'TBO_O_10'].includes(txid)) return undefined;
    if (!need('memberToken')) return ctx.fail('badParameter');
    if (!account) return ctx.fail('badMemberToken');
    const book = bookOf(ctx.scope, account);
    switch (txid) {
    case 'TBO_O_07': // the stocks the simulated account may trade
        return ctx.ok({ poolList: Object.entries(QUOTES).map(([stock, quote]) => ({ stock_code: stock,
            stock_name: quote.name, market_type: String(quote.market) })) });
    case 'TBO_O_08':
        return ctx.ok({ inventoryList: positionsJson(book) });
    case 'TBO_O_09':
        if (!need('fn', 'bs', 'ex', 'ot', 'stock_code', 'px', 'qty', 'tif', 'tot')) return ctx.fail('badParameter');
        return placeOrder(book, text, ctx,
            publish ? (body) => publish(accountTopic(account), body) : null);
    default: // TBO_O_10: today's requests, refused ones included
        return ctx.ok({ transList: book.requests.map((request) => requestJson(request,
            book.orders.get(request.oid))) });
    }
}

// The trade service's state calls: { status, value }.
function tradeService(rest, body, scope) {
    let fields;
    try {
        fields = JSON.parse(body.toString('utf8'));
    } catch {
        return { status: 400, value: { message: 'the body is not JSON' } };
    }
    if (fields === null || typeof fields !== 'object' || Array.isArray(fields)) {
        return { status: 400, value: { message: 'the body is not a JSON object' } };
    }
    if (rest === 'api/state/account') {
        const account = [...scope.accounts.values()].find((item) => item.broker_account !== ''
            && item.broker_account === fields.account);
        if (!account) return { status: 404, value: { message: 'unknown account' } };
        const book = bookOf(scope, account);
        return { status: 200, value: { data: [...book.orders.values()].map((order) => orderJson(book, order)) } };
    }
    if (rest === 'api/state/order' || rest === 'api/state/request') {
        for (const account of scope.accounts.values()) {
            const book = scope.tradingBooks?.get(account.account);
            if (!book) continue;
            if (rest === 'api/state/order' && book.orders.has(fields.oid)) {
                return { status: 200, value: orderJson(book, book.orders.get(fields.oid)) };
            }
            const request = book.requests.find((item) => item.req === fields.req);
            if (rest === 'api/state/request' && request) {
                return { status: 200, value: requestJson(request, book.orders.get(request.oid)) };
            }
        }
        return { status: 404, value: { message: 'not found' } };
    }
    return { status: 404, value: { message: 'no such state' } };
}

module.exports = { backOffice, tradeService, QUOTES, START_POSITIONS, grouped, accountTopic, accountCases };
