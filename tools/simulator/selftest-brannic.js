// Self-test of the Hollin bond tables' fixtures (lib/brannicBonds.js): the keys are the text table's, the table
// of a switched scope gains its new bond at 08:30, other scopes keep the plain table; today's A101 signals; the
// bond list's suspension dates around the clock's day; the treasury shares keyed by stock. Loaded by selftest.js,
// which passes its helpers in.
'use strict';

const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');

const brannicBonds = require('./lib/brannicBonds');

const FORM = { 'Content-Type': 'application/x-www-form-urlencoded' };
const HOLLIN_APP = 'appId=1234567890123&appSecret=9d5b1f7c3a0e8264f6b2d8a4c0e61f3b';
const DATA_APP = 'appId=20190415000000731&appSecret=5f1a7c03e9b2d4f6a0c8e1b3d5f7092a';

function register({ check, request, control, sim }) {
    const { ports } = sim;
    let scopeCount = 0;
    const newScope = (name) => `/brannic-${process.pid}-${++scopeCount}-${name}/`;
    const json = (reply) => {
        assert.equal(reply.status, 200, reply.body.toString());
        return JSON.parse(reply.body.toString());
    };
    const token = async (scope, family, app) => json(await request(ports.https, `${scope}${family}/auth`,
        { secure: true, method: 'POST', body: app, headers: FORM })).token;
    const hollin = async (scope, route) => json(await request(ports.https, `${scope}HollinApi/${route}`,
        { secure: true, method: 'POST', body: '', headers: { Authorization: `Bearer ${await token(scope, 'HollinApi',
            HOLLIN_APP)}` } }));
    const dataGet = async (scope, route) => json(await request(ports.https, `${scope}nyrel2-api/${route}`,
        { secure: true, headers: { Authorization: `Bearer ${await token(scope, 'nyrel2-api', DATA_APP)}` } }));
    const switched = async (name) => {
        const scope = newScope(name);
        const reply = await control(ports, 'POST', '/service/bonds', { path: scope, brannic: true });
        assert.equal(reply.json.brannic, true);
        return scope;
    };
    const atClock = async (time, body) => {
        await control(ports, 'POST', '/clock', { time });
        try {
            await body();
        } finally {
            await control(ports, 'POST', '/clock', { time: '' });
        }
    };

    check('brannic: the service keys are the text table\'s entries', async () => {
        const table = fs.readFileSync(path.join(__dirname, '../../media/string.txt'), 'utf8');
        const texts = new Map(table.split(/\r?\n/).map((line) => line.split('\t')).map((cells) => [cells[0], cells[3]]));
        for (const [id, key] of Object.entries(brannicBonds.KEYS)) assert.equal(texts.get(id), key, id);
    });

    check('brannic: a switched scope\'s table gains the bond listed today at 08:30; others keep the plain table', async () => {
        const scope = await switched('table');
        try {
            const ids = async () => (await hollin(scope, 'api/logic/overall')).data.map((b) => b[brannicBonds.KEYS[10001]]);
            await atClock('2026-12-09 08:29', async () => {
                const before = await ids();
                assert.equal(before.length, brannicBonds.BONDS.length);
                assert.ok(!before.includes(brannicBonds.NEW_BOND[0]));
            });
            await atClock('2026-12-09 08:30', async () => {
                const after = await ids();
                assert.equal(after.length, brannicBonds.BONDS.length + 1);
                assert.equal(after[after.length - 1], brannicBonds.NEW_BOND[0]);
                const table = (await hollin(scope, 'api/logic/overall')).data;
                const listed = table.find((b) => b[brannicBonds.KEYS[10001]] === '23306');
                assert.equal(listed[brannicBonds.KEYS[10010]], '2023-11-30');
                assert.equal(listed[brannicBonds.KEYS[10053]], '20281130', 'a packed date');
                assert.ok(Number(listed[brannicBonds.KEYS[10055]]) > 0);
                assert.equal(table.find((b) => b[brannicBonds.KEYS[10001]] === brannicBonds.NEW_BOND[0])[
                    brannicBonds.KEYS[10010]], '2026-12-09');
            });
            const plain = newScope('plain');
            assert.deepEqual((await hollin(plain, 'api/logic/overall')).data.map((b) => b['可轉債代號']), ['65331', '23171']);
        } finally {
            await control(ports, 'POST', '/service/reset', { path: scope });
        }
    });

    check('brannic: today\'s A101 signals of the clock\'s day', async () => {
        const scope = newScope('today');
        await atClock('2026-12-09 10:00', async () => {
            const { data } = await hollin(scope, 'api/logic/today/A101');
            const signals = data.filter((item) => item.historys).map((item) => [item.historys.datetime + item.historys.cbSymbol,
                item.match]);
            assert.deepEqual(signals, [['20261209090523306', 'Y'], ['20261209090523176', 'N'], ['20261209091024546', 'Y'],
                ['093026036', 'Y'], ['20261209091599996', 'Y'], ['20261209092012345', 'Y']]);
            assert.equal(data.length, signals.length + 1, 'an item without a signal');
        });
    });

    check('brannic: the bond list and treasury shares of a switched scope', async () => {
        const scope = await switched('lists');
        try {
            await atClock('2026-12-09 10:00', async () => {
                const rows = (await dataGet(scope, 'api/data/BU1-10037b')).Data;
                // The table's last row is one cell short on purpose.
                assert.ok(rows.filter((row) => row.length === 34)
                    .every((row) => row[20] === '' || /^\d{4}\/\d{2}\/\d{2}$/.test(row[20])), 'a dismantling date, or none');
                const suspended = rows.find((row) => row[0] === brannicBonds.SUSPENDED);
                assert.deepEqual([suspended[32], suspended[33]], ['2026/12/08', '2026/12/10']);
                const listed = rows.find((row) => row[0] === '23306');
                assert.deepEqual([listed[19], listed[32], listed[33]], ['2023/11/30', '', '']);
                const treasury = (await dataGet(scope, 'api/data/BU1-10040b')).Data;
                assert.deepEqual(treasury.map((row) => row[0]), ['2330', '3008']);
            });
            const plain = newScope('plainlists');
            assert.equal((await dataGet(plain, 'api/data/BU1-10040b')).Data[0][0], '2026/11/02');
            assert.ok(!(await dataGet(plain, 'api/data/BU1-10037b')).Data.some((row) => row[0] === '23306'));
        } finally {
            await control(ports, 'POST', '/service/reset', { path: scope });
        }
    });
}

module.exports = { register };
