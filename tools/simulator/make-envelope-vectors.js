#!/usr/bin/env node
// Writes known-answer vectors of the data transfer envelope, computed by the simulator's own envelope code,
// for the terminal's tests. Usage: node make-envelope-vectors.js [output file]  (default: stdout)
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const envelope = require('./lib/envelope');

const DEVICE = [['deviceType', 'M', '1'], ['deviceToken', '', '1'],
    ['deviceUUID', '6F9619FF-8B86-D011-B42D-00C04FC964FF', '1']];

// Triples are [key, value, checksum flag]; quoteAll as the request family sends it.
const REQUESTS = [
    { name: 'login', code: 'ZRK_O_01', quoteAll: true,
        triples: [['account', '0912345678', '1'], ['pwd', 'Sim-pass-2468', '1'],
            ['productId', '30450000000000000012', '1'], ...DEVICE] },
    { name: 'member information', code: 'ZRK_O_06', quoteAll: true,
        triples: [['memberToken', 'mt-0123456789abcdef01234567', '1'], ['productId', '30450000000000000012', '1'],
            ...DEVICE] },
    { name: 'array passes unquoted, unsummed values stay out of the checksum', code: 'KSV_O_12', quoteAll: false,
        triples: [['deviceToken', '', '1'], ['deviceUUID', 'u-1', '1'], ['deviceType', 'M', '1'],
            ['memberToken', 'mt-1', '1'], ['stocks', '["2330","2317"]', '0'], ['page', '1', '0']] },
    { name: 'the same array quoted', code: 'KSV_O_12', quoteAll: true,
        triples: [['deviceToken', '', '1'], ['deviceUUID', 'u-1', '1'], ['deviceType', 'M', '1'],
            ['memberToken', 'mt-1', '1'], ['stocks', '["2330","2317"]', '0'], ['page', '1', '0']] },
    { name: 'escaped in the JSON text, raw in the checksum', code: 'ZRK_O_22', quoteAll: true,
        triples: [['content', 'say "hi"\\ a/b\nline\ttab 台積電', '1'], ['subject', '意見', '1']] },
    { name: 'an empty value is an empty string, also unquoted', code: 'DKF_O_03', quoteAll: false,
        triples: [['memberToken', '', '1'], ['symbol', '2330', '1']] },
    { name: 'no triples: only the checksum of the suffix', code: 'ZRK_O_10', quoteAll: true, triples: [] },
    { name: 'a trailing incomplete triple is ignored', code: 'ZRK_O_09', quoteAll: true,
        triples: [['account', '0912345678', '1'], ['productId', 'P12', '1'], ['dangling', 'x']] },
];

// Raw cipher vectors around the block size: lengths 0, 15, 16, 17, 32, 33.
const CIPHER_LENGTHS = [0, 15, 16, 17, 32, 33];

const REPLIES = [
    { name: 'login accepted', code: 'ZRK_O_01', inner: { result: '0', message: '成功', memberId: 'M10024680',
        memberToken: 'mt-0123456789abcdef01234567', broker_account: '9A95-0012468', broker: '9A95',
        account: '0912345678', nickname: '模擬會員', email: 'member@example.com', push_status: 1 } },
    { name: 'wrong password', code: 'ZRK_O_01', inner: { result: '1002', message: '帳號或密碼錯誤' } },
    { name: 'result 912 with a message', code: 'ZRK_O_06', inner: { result: '912', message: '系統維護中' } },
    { name: 'no result', code: 'ZRK_O_06', inner: { message: '' } },
    { name: 'non-numeric result', code: 'ZRK_O_06', inner: { result: 'ok', message: '' } },
];

function requestVector({ name, code, quoteAll, triples }) {
    const complete = triples.filter((triple) => triple.length === 3);
    const material = envelope.cipherMaterial(code);
    const built = envelope.buildRequestBody(code, complete, quoteAll);
    return { name, code, quoteAll, triples, digest: material.digest, key: material.key.toString('latin1'),
        iv: material.iv.toString('latin1'), checksumSuffix: material.suffix, checksumText: built.checksumText,
        checksum: built.checksum, json: built.json, cipherHex: built.cipherBytes.toString('hex'),
        data: built.body, form: `txid=${code}&data=${built.body}` };
}

function cipherVector(length) {
    const code = 'ZRK_O_01';
    const plain = '{"a":"0123456789abcdefghijklmnopqrstuvwxyz"}'.padEnd(64, '-').slice(0, length);
    const bytes = envelope.encipher(code, plain);
    return { code, plain, cipherHex: bytes.toString('hex'), base64Url: envelope.base64UrlEncode(bytes) };
}

function replyVector({ name, code, inner }) {
    const text = JSON.stringify(inner);
    return { name, code, inner: text, body: JSON.stringify({ response_data: envelope.encipherReply(code, text) }) };
}

// Replies that must be refused as unreadable: the envelope is broken, not the inner reply.
function brokenReplies() {
    const code = 'ZRK_O_06';
    const whole = envelope.encipher(code, '{"result":"0","message":"成功"}');
    const material = envelope.cipherMaterial(code);
        const raw = (plain) => {
        const cipher = crypto.createCipheriv('aes-128-cbc', material.key, material.iv).setAutoPadding(false);
        return Buffer.concat([cipher.update(plain), cipher.final()]);
    };
    const padded = (text, pad) => Buffer.concat([Buffer.from(text), Buffer.from(pad)]);
    const broken = (padding) => JSON.stringify({ response_data: envelope.base64UrlEncode(
        raw(padded('{"result":"0"}', padding))) });
    return [
        { name: 'no response_data', code, body: '{"result":"0"}' },
        { name: 'not URL-safe Base64', code, body: '{"response_data":"ab+/cd=="}' },
        { name: 'a partial block', code,
            body: JSON.stringify({ response_data: envelope.base64UrlEncode(whole.subarray(0, whole.length - 5)) }) },
        { name: 'padding byte 0x11', code, body: broken(Buffer.alloc(18, 0x11)) },
        { name: 'padding bytes that disagree', code, body: broken([...Array(17).fill(3), 2]) },
        { name: 'padding byte 0', code, body: broken(Buffer.alloc(18, 0)) },
        { name: 'empty response_data', code, body: '{"response_data":""}' },
    ];
}

function makeVectors() {
    return {
        about: 'Known answers of the data transfer envelope: key = first 16 and vector = last 16 characters of '
            + 'the lower-case hex SHA-256 of the code; checksum = MD5 hex of the summed raw values and the '
            + 'first 32 digest characters; AES-128-CBC, PKCS#7, URL-safe Base64 without padding.',
        requests: REQUESTS.map(requestVector),
        ciphers: CIPHER_LENGTHS.map(cipherVector),
        replies: REPLIES.map(replyVector),
        brokenReplies: brokenReplies(),
    };
}

if (require.main === module) {
    const text = `${JSON.stringify(makeVectors(), null, 2)}\n`;
    if (process.argv[2]) fs.writeFileSync(process.argv[2], text);
    else process.stdout.write(text);
}

module.exports = { makeVectors };
