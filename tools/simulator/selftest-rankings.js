// Checks of the institutional rankings and the ETF list over real sockets: the period table's nets lead with
// the largest, positive on the buy side and negative on the sell side; the net reports' figures lie in their
// units' ranges with the side's sign; the ETF page's hot funds are several, each with its holdings. Run by
// selftest.js.
'use strict';

const assert = require('assert/strict');

const DATA_APP = {
    appId: '12345678901234567',
    appSecret: '5f1a7c03e9b2d4f6a0c8e1b3d5f7092a'
};

function register({check, request, sim}) {
    const {ports} = sim;
    const scope = `/rankings-${process.pid}/`;
    let token = null;

    const get = async (route) => {
        if (!token) {
            const auth = await request(ports.https, `${scope}nyrel2-api/auth`, {
                secure: true,
                method: 'POST',
                body: new URLSearchParams(DATA_APP).toString(),
                headers: {'Content-Type': 'application/x-www-form-urlencoded'}
            });
            token = JSON.parse(auth.body.toString()).token;
        }
        const reply = await request(
            ports.https, `${scope}nyrel2-api/${route}`,
            {secure: true, headers: {Authorization: `Bearer ${token}`}});
        assert.equal(reply.status, 200, reply.body.toString());
        return JSON.parse(reply.body.toString());
    };

    check(
        'rankings: every period list leads with its largest net, in whole lots signed by its side',
        async () => {
            const rows = (await get('api/data/BU1-10004b')).Data;
            const lists = new Map();
            for (const row of rows.filter((r) => r.length >= 7 && ['q', 'f', 'd', 't'].includes(r[6]))) {
                const key = `${row[6]}${row[4]}${row[5]}`;
                if (!lists.has(key))
                    lists.set(key, []);
                lists.get(key).push(row);
            }
            assert.equal(lists.size, 4 * 2 * 7);
            for (const [key, list] of lists) {
                const sign = list[0][4] === 'B' ? 1 : -1;
                list.forEach((row, i) => {
                    assert.match(row[3], /^-?[0-9]+$/, `${key} ${row[3]}`);
                    assert.ok(Number(row[3]) * sign > 0, `${key} ${row[3]}`);
                    if (i > 0)
                        assert.ok(
                            Math.abs(Number(row[3])) <= Math.abs(Number(list[i - 1][3])), `${key} rank ${i}`);
                });
            }
        });

    check(
        'rankings: the net reports\' shares and holdings are percentages and their nets follow the side',
        async () => {
            for (const code of ['NYRELS-10024b', 'NYRELS-10025b']) {
                const rows = (await get(`api/strategy/${code}`)).Data.filter((r) => r.length >= 9);
                assert.ok(rows.length >= 4, code);
                const sides = {B: [], S: []};
                for (const row of rows) {
                    const side = row[3].trim();
                    const sign = side === 'S' ? -1 : 1;
                    const [net, share, days, fiveDays, held] = row.slice(4, 9).map(Number);
                    assert.ok(net * sign > 0 && days * sign > 0 && fiveDays * sign > 0, `${code} ${row}`);
                    for (const percent of [share, held])
                        assert.ok(percent > 0 && percent < 100, `${code} ${row}`);
                    assert.ok(share < 50, `${code} ${row}`);
                    if (sides[row[3]])
                        sides[row[3]].push(Math.abs(net));
                }
                for (const nets of Object.values(sides))
                    nets.forEach((net, i) => assert.ok(i === 0 || net <= nets[i - 1], `${code} rank ${i}`));
            }
        });

    check('etf: several funds are hot, each with holdings weighing 100 %', async () => {
        const etfs = (await get('api/sc/etf')).data;
        const hot = etfs.filter((e) => e.is_hot === '1').map((e) => e.etf_id);
        assert.ok(hot.length >= 5, hot.join());
        assert.ok(etfs.some((e) => e.is_captain_choose === '1' && e.is_hot !== '1'));
        for (const id of hot) {
            const holdings = (await get(`api/data/BU1-10010a/${id}/1`)).Data;
            assert.ok(holdings.length >= 10, id);
            assert.ok(holdings.every((row) => row[1] === id));
            const weight = holdings.reduce((sum, row) => sum + Number(row[7]), 0);
            assert.ok(Math.abs(weight - 100) < 0.5, `${id} ${weight}`);
        }
    });

    check('etf: the funds holding a stock name the ETFs whose holdings hold it, with its weight there', async () => {
        const etfs = (await get('api/sc/etf')).data;
        const funds = (await get('api/data/BU1-10032a/2330/1')).Data;
        for (const { etf_id: id, etf_name: name } of etfs) {
            const held = (await get(`api/data/BU1-10010a/${id}/1`)).Data.find((row) => row[2] === '2330');
            const fund = funds.find((row) => row[1] === name);
            assert.equal(Boolean(fund), Boolean(held), name);
            if (held) {
                assert.equal(fund[4], held[7], name);
                assert.ok(Number(fund[2]) > 0, name);
            }
        }
        assert.ok(funds.filter((row) => etfs.some((e) => e.etf_name === row[1])).length >= 3);
    });

    check('etf: 0052 holds two industries, one holding of no weight', async () => {
        const holdings = (await get('api/data/BU1-10010a/0052/1')).Data;
        assert.deepEqual([...new Set(holdings.map((row) => row[4]))], ['半導體業', '電子零組件業']);
        assert.equal(holdings.filter((row) => Number(row[7]) === 0).length, 1);
    });
}

module.exports = {register};
