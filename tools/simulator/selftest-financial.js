// Checks of the financial statements over real sockets: the quarters against the monthly revenue and their sums,
// the newest quarter and month by today's deadlines, the dividends' dates and counts, the ETF's distributions and
// the gap, zero and no-basic-data fixtures, the longer gap, the changed par value and an ETF's net profile. Run
// by selftest.js.
'use strict';

const assert = require('assert/strict');

const DATA_APP = { appId: '12345678901234567', appSecret: '5f1a7c03e9b2d4f6a0c8e1b3d5f7092a' };

function register({ check, request, control, sim }) {
    const { ports } = sim;
    const scope = `/financial-${process.pid}/`;
    let token = null;
    const data = async (route) => {
        if (!token) {
            const auth = await request(ports.https, `${scope}nyrel2-api/auth`, { secure: true, method: 'POST',
                body: new URLSearchParams(DATA_APP).toString(),
                headers: { 'Content-Type': 'application/x-www-form-urlencoded' } });
            token = JSON.parse(auth.body.toString()).token;
        }
        const reply = await request(ports.https, `${scope}nyrel2-api/api/data/${route}`, { secure: true,
            headers: { Authorization: `Bearer ${token}` } });
        assert.equal(reply.status, 200, reply.body.toString());
        return JSON.parse(reply.body.toString()).Data;
    };
    const pinClock = async (time) => {
        const { status, json } = await control(ports, 'POST', '/clock', { time });
        assert.equal(status, 200, JSON.stringify(json));
    };

    check('financial: quarters sum their months and four quarters their sums, due by the deadlines', async () => {
        await pinClock('2026-05-20 10:00');
        try {
            const quarters = await data('BU25-15026a/2330/999');
            const sums = await data('BU1-10038a/2330/99');
            const months = await data('BU25-15027a/2330/999');
            assert.equal(quarters[0][0], '202601', 'the first quarter is due by 15 May');
            assert.equal(months[0][0], '202604', 'April is out by the 10th of May');
            assert.ok(quarters.every((row) => row.length === 94));
            const byMonth = new Map(months.map((row) => [row[0], Number(row[1])]));
            const q = quarters[1];  // 4Q25
            const revenue = ['202510', '202511', '202512'].reduce((s, m) => s + byMonth.get(m), 0);
            assert.ok(Math.abs(Number(q[13]) - revenue) <= 2, `${q[13]} against ${revenue}`);
            const window = quarters.slice(0, 4).reduce((s, row) => s + Number(row[47]), 0);
            assert.equal(sums[0][0], quarters[0][0]);
            assert.ok(Math.abs(Number(sums[0][14]) - window) <= 4);
            assert.ok(Math.abs(Number(sums[0][14]) / Number(sums[0][12]) -
                quarters.slice(0, 4).reduce((s, row) => s + Number(row[10]), 0)) < 0.05);
            assert.equal((await data('BU25-15026a/2330/3')).length, 3);
        } finally {
            await pinClock('');
        }
    });

    check('financial: dividends follow the quarters with day counts only after their ex-dates', async () => {
        await pinClock('2026-05-20 10:00');
        try {
            const years = await data('BU1-10011a/2330/99');
            assert.ok(years.every((row) => row.length === 33));
            for (const row of years) {
                for (let q = 0; q < 4; ++q) {
                    const ex = row[8 * q + 2];
                    const count = row[8 * q + 7];
                    if (!ex) continue;
                    if (Number(ex) > 20260520) assert.equal(count, '', ex);
                    else assert.ok(count === 'null' || Number(count) > 0, `${ex} ${count}`);
                }
            }
            const etf = await data('BU1-10028a/0050/50');
            assert.ok(etf.length > 4 && etf.every((row) => row.length === 8 && /^[0-9]{8}$/.test(row[1])));
            assert.deepEqual(await data('BU1-10028a/2330/50'), []);
        } finally {
            await pinClock('');
        }
    });

    check('financial: the gap, zero and no-basic-data fixtures; other symbols keep the numbered rows', async () => {
        const full = (await data('BU25-15027a/2330/999')).map((row) => row[0]);
        const gaps = (await data('BU25-15027a/2317/999')).map((row) => row[0]);
        assert.equal(gaps.length, full.length - 1);
        assert.ok(!gaps.includes(full[7]));
        const quarters = (await data('BU25-15026a/2317/999')).map((row) => row[0]);
        assert.ok(!quarters.includes((await data('BU25-15026a/2330/999'))[4][0]));
        const zero = (await data('BU25-15026a/6488/999'))[0];
        assert.deepEqual([zero[12], zero[13], zero[33]], ['0.00', '0', '0']);
        assert.equal((await data('BU1-10038a/6488/99'))[0][12], '0');
        assert.deepEqual(await data('BU25-14681a/2881/99'), []);
        assert.equal((await data('BU25-14681a/2330/99'))[0][24], '10');
        // The profile's texts hold characters a screen must escape; 2317 names no chairman.
        const profile2330 = (await data('BU25-14681a/2330/99'))[0];
        assert.ok(profile2330[5].includes('<') && profile2330[10].includes('&'), profile2330.join());
        assert.equal((await data('BU25-14681a/2317/99'))[0][8], '');
        assert.equal((await data('BU25-15026a/R901/999'))[0][1], '1001');
    });

    check('financial: three quarters missing in a row, a par value that changed, an ETF\'s net profile', async () => {
        const gap = (await data('BU25-15026a/2882/999')).map((row) => row[0]);
        const complete = [];
        for (let i = 0, [y, q] = [Number(gap[0].slice(0, 4)), Number(gap[0].slice(4))]; i < 12; ++i) {
            complete.push(`${y}0${q}`);
            [y, q] = q === 1 ? [y - 1, 4] : [y, q - 1];
        }
        assert.deepEqual(gap.slice(0, 9), [...complete.slice(0, 8), complete[11]]);
        const pars = (await data('BU25-14681a/1101/99')).map((row) => [row[0], row[24]]);
        assert.deepEqual(pars.slice(0, 3).map((p) => p[1]), ['10', '10', '1']);
        assert.ok(pars.slice(2).every((p) => p[1] === '1'));
        const bars = await data('BU1-10001a/0050/999');
        const profile = await data('BU1-10017a/0050/999');
        assert.equal(profile.length, bars.length);
        for (const row of profile) {
            assert.equal(row[1], '0050');
            assert.ok(Number(row[4]) > 0 && Number(row[5]) > 0, row.join(','));
        }
        assert.deepEqual(profile.map((row) => row[0]).sort(), bars.map((row) => row[0]).sort());
    });
}

module.exports = { register };
