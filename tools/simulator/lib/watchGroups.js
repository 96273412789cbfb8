// The member's watch groups on the member service (ZRK_O_23 to ZRK_O_27), kept per account in the caller's
// scope: every new account starts with the same six groups.
'use strict';

const MAX_GROUPS = 50;
const MAX_STOCKS = 200;
const MAX_NAME = 64;

// Forty stocks: the quote fixtures (limit up 2603, suspended 1314, no reference 3481, the ETFs 0050 and 00632R),
// then preset stocks of both markets.
const FORTY = ['2603', '1314', '3481', '0050', '00632R', '2330', '2303', '2317', '2454', '3711', '2379', '3034',
    '2344', '2408', '3443', '3661', '2337', '6415', '5347', '3105', '8299', '6488', '5483', '3529', '2308', '2327',
    '2881', '2882', '2891', '2886', '2884', '1301', '1303', '2002', '1216', '2412', '3008', '2609', '2615', '4743'];

// The third group's name holds a quote, a backslash, a line feed and CJK, which every writer of the pool must
// escape; the last three give the watch-list pages an empty group, a group of one and one of forty stocks.
const AWKWARD_NAME = '觀察 "名單" \\ 二\n行';
const DEFAULT_GROUPS = [
    { name: '自選股', stocks: ['2330', '2317', '2454'] },
    { name: '金融股', stocks: ['2881', '2882', '2891', '2886'] },
    { name: AWKWARD_NAME, stocks: ['6488', '3008'] },
    { name: '空群組', stocks: [] },
    { name: '單一', stocks: ['2330'] },
    { name: '四十檔', stocks: FORTY },
];

// The groups of the second test account (FIXTURE_ACCOUNT), which the watch-group editors' tests and the
// end-to-end run sign in with: names with a quote, a backslash, a line feed and CJK text, a group of 50 stocks
// and one of 49 (the add-to-group limit), a stock number the terminal's stock table lacks (9999) among known
// ones, and a group the service reports as removed ("removed":"1").
const FIFTY = [...FORTY, '2356', '2357', '2382', '2395', '2409', '2474', '2492', '3037', '3045', '4904'];
// Sixty stocks for the Kama view's list: more rows than a page shows, so the list scrolls.
const SIXTY = [...FIFTY, '1101', '1102', '1402', '2105', '2201', '2207', '2301', '2324', '2345', '2353'];
const FIXTURE_GROUPS = [
    {name: '長名 "引號" \\ 反斜線', stocks: ['2330', '2317']},
    {name: '換\n行', stocks: ['2454']},
    {name: '五十檔', stocks: FIFTY},
    {name: '四十九檔', stocks: FIFTY.slice(0, 49)},
    {name: '未知股號', stocks: ['2330', '9999', '2317']},
    {name: '已刪除', stocks: ['2881'], removed: true},
    {name: '六十檔', stocks: SIXTY},
];
const FIXTURE_ACCOUNT = '0912000050';

function stateOf(scope, account) {
    if (!scope.watchGroups) scope.watchGroups = new Map();
    let state = scope.watchGroups.get(account.account);
    if (!state) {
        state = { nextId: 1, groups: [] };
        for (const group of account.account === FIXTURE_ACCOUNT ? FIXTURE_GROUPS : DEFAULT_GROUPS) {
            state.groups.push({ id: newId(state), name: group.name, stocks: [...group.stocks],
                removed: group.removed === true });
        }
        scope.watchGroups.set(account.account, state);
    }
    return state;
}

function newId(state) {
    return `G${String(state.nextId++).padStart(6, '0')}`;
}

function stockJson(stockNo, index) {
    return { stock_no: stockNo, sort: String(index + 1) };
}

function groupJson(group, index) {
    const json = { name: group.name, id: group.id, stockList: group.stocks.map(stockJson), sort: String(index + 1) };
    if (group.removed) json.removed = '1';
    return json;
}

// The server form of a saved pool: an array of { name, stockList: [{ stock_no | stockNo | symbol, sort }],
// sort }, ordered by "sort". Every field must be there: a group without its name, stock list or sort, or a
// stock without its number or sort, refuses the whole text, as does text that is no JSON. Null when refused.
function readPool(text) {
    let value;
    try {
        value = JSON.parse(text);
    } catch {
        return null;
    }
    if (!Array.isArray(value) || value.length > MAX_GROUPS) return null;
    const isObject = (item) => item !== null && typeof item === 'object' && !Array.isArray(item);
    const sortOf = (item) => (typeof item.sort === 'string' && /^[0-9]{1,9}$/.test(item.sort) ? Number(item.sort)
        : null);
    const bySort = (items) => items.map((item, i) => [sortOf(item), i, item])
        .sort((a, b) => a[0] - b[0] || a[1] - b[1]).map(([, , item]) => item);
    const groups = [];
    for (const group of value) {
        if (!isObject(group) || sortOf(group) === null) return null;
        if (typeof group.name !== 'string' || group.name === '' || [...group.name].length > MAX_NAME) return null;
        if (!Array.isArray(group.stockList) || group.stockList.length > MAX_STOCKS) return null;
        for (const stock of group.stockList) {
            if (!isObject(stock) || sortOf(stock) === null) return null;
            const number = stock.symbol ?? stock.stockNo ?? stock.stock_no;
            if (typeof number !== 'string' || !/^[0-9A-Z]{4,6}$/.test(number)) return null;
        }
    }
    for (const group of bySort(value)) {
        const stocks = bySort(group.stockList).map((stock) => stock.symbol ?? stock.stockNo ?? stock.stock_no);
        groups.push({ name: group.name, stocks });
    }
    return groups;
}

// The reply of one watch-group code, or undefined when the code is not one of them. `ctx`: { text, need,
// account (the token's account or null), scope, ok(extra), fail(name) }.
function handle(txid, ctx) {
    const { text, need, account } = ctx;
    switch (txid) {
    case 'ZRK_O_25': // the member's groups; "memberId" names another member, whose groups are private
    case 'ZRK_O_23': {
        if (!need('memberToken', 'productId')) return ctx.fail('badParameter');
        if (!account) return ctx.fail('badMemberToken');
        if (text('memberId') !== '' && text('memberId') !== account.memberId) return ctx.fail('badParameter');
        return ctx.ok({ groupList: stateOf(ctx.scope, account).groups.map(groupJson) });
    }
    case 'ZRK_O_24': { // one group's stocks
        if (!need('memberToken', 'groupId')) return ctx.fail('badParameter');
        if (!account) return ctx.fail('badMemberToken');
        const group = stateOf(ctx.scope, account).groups.find((item) => item.id === text('groupId'));
        if (!group) return ctx.fail('badParameter');
        return ctx.ok({ groupId: group.id, stockList: group.stocks.map(stockJson) });
    }
    case 'ZRK_O_26': { // rename
        if (!need('memberToken', 'productId', 'groupId', 'name')) return ctx.fail('badParameter');
        if (!account) return ctx.fail('badMemberToken');
        const group = stateOf(ctx.scope, account).groups.find((item) => item.id === text('groupId'));
        if (!group || text('name').length > MAX_NAME) return ctx.fail('badParameter');
        group.name = text('name');
        return ctx.ok({});
    }
    case 'ZRK_O_27': { // save the whole pool; a group keeps its id when a group of that name existed
        if (!need('memberToken', 'productId')) return ctx.fail('badParameter');
        if (!account) return ctx.fail('badMemberToken');
        // The scope's save switch refuses the save with its result and keeps the groups as they were.
        if (ctx.scope.groupSaveFailure) return { result: ctx.scope.groupSaveFailure, message: 'save refused' };
        const pool = readPool(text('jsonData'));
        if (!pool) return ctx.fail('badParameter');
        const state = stateOf(ctx.scope, account);
        const unused = new Map(state.groups.map((group) => [group.name, group.id]));
        state.groups = pool.map((group) => {
            const id = unused.get(group.name) ?? newId(state);
            unused.delete(group.name);
            return { id, name: group.name, stocks: group.stocks };
        });
        return ctx.ok({});
    }
    default:
        return undefined;
    }
}

// The save switch of a scope: every save (ZRK_O_27) answers `result` (a decimal text other than "0") until the
// switch is set to "" or "0". Returns the result now in force ("" when off); null for a result that is no
// positive decimal.
function setSaveFailure(scope, result) {
    if (result === '' || result === '0') {
        delete scope.groupSaveFailure;
        return '';
    }
    if (!/^[1-9][0-9]{0,8}$/.test(result)) return null;
    scope.groupSaveFailure = result;
    return result;
}

module.exports = { handle, readPool, setSaveFailure, DEFAULT_GROUPS, AWKWARD_NAME, FIXTURE_GROUPS, FIXTURE_ACCOUNT };
