// The enciphered data transfer envelope of the member service: key material from the request code, the
// checksum, AES-128-CBC with PKCS#7 padding and URL-safe Base64 without padding.
'use strict';

const crypto = require('crypto');

// The SHA-256 of the request code as 64 lower-case hex digits gives everything: its first 16 characters
// (as bytes) are the key, its last 16 the vector, its first 32 the checksum suffix.
function cipherMaterial(code) {
    const digest = crypto.createHash('sha256').update(code, 'utf8').digest('hex');
    return {
        digest,
        key: Buffer.from(digest.slice(0, 16), 'latin1'),
        iv: Buffer.from(digest.slice(48, 64), 'latin1'),
        suffix: digest.slice(0, 32),
    };
}

function base64UrlEncode(bytes) {
    return bytes.toString('base64').replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

// Strict: only the URL-safe alphabet, no padding, no length that cannot come from whole bytes.
function base64UrlDecode(text) {
    if (typeof text !== 'string' || !/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) return null;
    return Buffer.from(text.replace(/-/g, '+').replace(/_/g, '/'), 'base64');
}

function encipher(code, plainText) {
    const { key, iv } = cipherMaterial(code);
    const cipher = crypto.createCipheriv('aes-128-cbc', key, iv);
    return Buffer.concat([cipher.update(Buffer.from(plainText, 'utf8')), cipher.final()]);
}

// The plain text, or null when the bytes are no whole blocks or the PKCS#7 padding is wrong.
function decipher(code, bytes) {
    if (bytes.length === 0 || bytes.length % 16 !== 0) return null;
    const { key, iv } = cipherMaterial(code);
    try {
        const decipherer = crypto.createDecipheriv('aes-128-cbc', key, iv);
        return Buffer.concat([decipherer.update(bytes), decipherer.final()]).toString('utf8');
    } catch {
        return null;
    }
}

// The client's JSON escape: backslash, quote, slash and the five named control characters; everything else
// (other control characters, non-ASCII) passes unchanged.
function clientJsonEscape(text) {
    const named = { '\\': '\\\\', '"': '\\"', '/': '\\/', '\b': '\\b', '\f': '\\f', '\n': '\\n', '\r': '\\r',
        '\t': '\\t' };
    return text.replace(/[\\"/\b\f\n\r\t]/g, (c) => named[c]);
}

// The checksum over the raw values taking part, in order, followed by the code's suffix.
function checksumOf(code, values) {
    const text = values.join('') + cipherMaterial(code).suffix;
    return { text, checksum: crypto.createHash('md5').update(text, 'utf8').digest('hex') };
}

// Builds a request body as the client must: triples [key, value, flag]; with quoteAll false a non-empty value
// beginning with "[" enters the JSON text as it is.
function buildRequestBody(code, triples, quoteAll) {
    let json = '{';
    const summed = [];
    for (const [key, value, flag] of triples) {
        json += `"${key}":`;
        if (!quoteAll && value.startsWith('[')) json += `${value},`;
        else json += `"${clientJsonEscape(value)}",`;
        if (flag === '1') summed.push(value);
    }
    const { text: checksumText, checksum } = checksumOf(code, summed);
    json += `"checksum":"${checksum}"}`;
    const cipherBytes = encipher(code, json);
    return { json, checksumText, checksum, cipherBytes, body: base64UrlEncode(cipherBytes) };
}

// Reads a posted envelope: the form fields "txid" and "data". Returns { txid, json, fields } (fields: the
// decoded object) or { error } saying what was wrong.
function readRequestBody(form) {
    const txid = form.get('txid');
    const data = form.get('data');
    if (!txid) return { error: 'txid missing' };
    if (data === null) return { error: 'data missing' };
    const bytes = base64UrlDecode(data);
    if (bytes === null) return { txid, error: 'data is not URL-safe Base64' };
    const json = decipher(txid, bytes);
    if (json === null) return { txid, error: 'data does not decipher' };
    let fields;
    try {
        fields = JSON.parse(json);
    } catch {
        return { txid, json, error: 'the deciphered text is not JSON' };
    }
    if (fields === null || typeof fields !== 'object' || Array.isArray(fields)) {
        return { txid, json, error: 'the deciphered text is not a JSON object' };
    }
    return { txid, json, fields };
}

// The member service sums every parameter; an array value enters the sum as its JSON text.
function checksumMatches(txid, fields) {
    if (typeof fields.checksum !== 'string') return false;
    const values = [];
    for (const [key, value] of Object.entries(fields)) {
        if (key === 'checksum') continue;
        values.push(typeof value === 'string' ? value : JSON.stringify(value));
    }
    return checksumOf(txid, values).checksum === fields.checksum;
}

// The enciphered "response_data" text of a reply.
function encipherReply(code, innerText) {
    return base64UrlEncode(encipher(code, innerText));
}

module.exports = {
    cipherMaterial, base64UrlEncode, base64UrlDecode, encipher, decipher, clientJsonEscape, checksumOf,
    buildRequestBody, readRequestBody, checksumMatches, encipherReply,
};
