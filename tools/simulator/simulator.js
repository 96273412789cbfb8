#!/usr/bin/env node
// Local service simulator: HTTP and HTTPS services, STOMP over ws and wss, and a control port, on loopback.
'use strict';

const fs = require('fs');
const http = require('http');
const https = require('https');
const path = require('path');
const { WebSocketServer } = require('ws');
const { parseOptions, UsageError, USAGE, FIXED_PORTS } = require('./lib/options');
const { HttpService, parseTarget } = require('./lib/httpService');
const { StompBroker } = require('./lib/stompBroker');
const { Feeds } = require('./lib/feeds');
const { Control, Gate } = require('./lib/control');
const { Services } = require('./lib/services');
const stockQuotes = require('./lib/stockQuotes');
const dataApiLists = require('./lib/dataApiLists');

const HOST = '127.0.0.1';
const MAX_WEBSOCKET_MESSAGE = 1024 * 1024 + 64 * 1024;

function main() {
    let options;
    try {
        options = parseOptions(process.argv.slice(2));
    } catch (error) {
        if (!(error instanceof UsageError)) throw error;
        if (error.message) process.stderr.write(`simulator: ${error.message}\n`);
        process.stderr.write(USAGE);
        process.exit(error.message ? 2 : 0);
    }
    const log = options.verbose ? (text) => process.stderr.write(`simulator: ${text}\n`) : () => {};
    const warn = (text) => process.stderr.write(`simulator: ${text}\n`);

    // A fault in one request must never take the whole simulator down.
    process.on('uncaughtException', (error) => warn(`unexpected error: ${error.stack}`));

    if (!fs.statSync(options.files, { throwIfNoEntry: false })?.isDirectory()) {
        warn(`the files folder ${options.files} does not exist`);
        process.exit(1);
    }

    const gate = new Gate();
    const services = new Services({ stockFile: options.stockFile, log });
    // The index funds move with their holdings in every scope, so a fund never falls on a day its holdings rise.
    stockQuotes.setTrackedFunds(dataApiLists.trackedFunds());
    if (options.marketFixtures) {
        stockQuotes.setLimitUpLocked(false);
        services.setMarket('/', true);
        services.setMarketChips('/', true);
        services.setBrannicBonds('/', true);
    }
    const broker = new StompBroker({ tokens: options.tokens, heartBeat: options.heartBeat,
        idleTimeoutMs: options.idleTimeoutMs,
        acceptsToken: (target, token) => services.acceptsFeedToken(target, token) }, log);
    broker.feeds = new Feeds(broker, { everywhere: options.feeds, isMarket: (target) => services.isMarketFeed(target) });
    // What a service publishes reaches the connections under the caller's scope only.
    services.setPublisher((destination, body, scope) => broker.publish(destination, body, {}, scope));
    const service = new HttpService(options, gate, log, services);
    const webSockets = new WebSocketServer({ noServer: true, maxPayload: MAX_WEBSOCKET_MESSAGE,
        perMessageDeflate: false });
    const sockets = new Set(); // every TCP connection of the service ports
    const servers = {};

    // Query parameters starting with "_" shape the handshake: _delay=ms before answering, _status=code
    // answered instead of 101, _badAccept=1 a 101 whose Sec-WebSocket-Accept is wrong. A hold set on the
    // control port delays the upgrades of its path as _delay does; the gate counts them while they wait.
    const upgrade = (req, socket, head, secure) => {
        socket.on('error', () => {});
        if (gate.refuses(req.url)) {
            socket.destroy();
            return;
        }
        const url = parseTarget(req.url);
        if (!url) {
            socket.destroy();
            return;
        }
        const params = url.searchParams;
        const delay = Math.max(Math.min(Number(params.get('_delay')) || 0, 300000), gate.holdFor(req.url));
        const status = Number(params.get('_status')) || 0;
        const release = delay > 0 ? gate.holding(req.url) : () => {};
        const proceed = () => {
            release();
            if (socket.destroyed) return;
            if (status >= 200 && status <= 599) {
                socket.end(`HTTP/1.1 ${status} Simulated\r\nContent-Length: 0\r\nConnection: close\r\n\r\n`);
            } else if (params.get('_badAccept') === '1') {
                socket.write('HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n'
                    + 'Connection: Upgrade\r\nSec-WebSocket-Accept: AAAAAAAAAAAAAAAAAAAAAAAAAAA=\r\n\r\n');
                setTimeout(() => socket.destroy(), 5000).unref();
            } else {
                webSockets.handleUpgrade(req, socket, head, (ws) => broker.attach(ws, req, secure));
            }
        };
        if (delay > 0) setTimeout(proceed, delay);
        else proceed();
    };

    const serve = (server, secure) => {
        server.on('connection', (socket) => {
            if (gate.refusesConnection()) {
                socket.resetAndDestroy();
                return;
            }
            sockets.add(socket);
            socket.on('close', () => sockets.delete(socket));
        });
        server.on('request', (req, res) => service.handle(req, res, secure));
        server.on('upgrade', (req, socket, head) => upgrade(req, socket, head, secure));
        server.on('clientError', (error, socket) => socket.destroy());
        server.on('tlsClientError', (error) => log(`tls handshake failed: ${error.message}`));
        return server;
    };

    servers.http = serve(http.createServer(), false);
    if (options.certDir) {
        const credentials = (name) => {
            const file = (suffix) => path.join(options.certDir, `${name}${suffix}`);
            try {
                return { cert: fs.readFileSync(file('.pem')), key: fs.readFileSync(file('-key.pem')) };
            } catch (error) {
                warn(`cannot read the certificate ${file('.pem')}: ${error.message}`);
                process.exit(1);
            }
        };
        servers.https = serve(https.createServer(credentials('server')), true);
        // A certificate for another name, so clients can show they check the host name.
        if (fs.existsSync(path.join(options.certDir, 'wrong-host.pem'))) {
            servers.httpsWrongHost = serve(https.createServer(credentials('wrong-host')), true);
        }
        // A certificate for another address, so clients can show they check an IP host exactly.
        if (fs.existsSync(path.join(options.certDir, 'wrong-ip.pem'))) {
            servers.httpsWrongIp = serve(https.createServer(credentials('wrong-ip')), true);
        }
    }
    const ports = () => {
        const out = {};
        for (const [name, server] of Object.entries(servers)) out[name] = server.address().port;
        return out;
    };
    // "close" only says good-bye to the WebSocket connections; "reset" also cuts every other connection.
    const dropSockets = (mode, pathPrefix) => {
        let count = broker.drop(mode, pathPrefix);
        if (pathPrefix || mode === 'close') return count;
        for (const socket of sockets) {
            if (socket.destroyed) continue;
            socket.destroy();
            ++count;
        }
        return count;
    };
    const control = new Control({ broker, gate, ports, dropSockets, services });
    servers.control = http.createServer((req, res) => control.handle(req, res));

    let stopping = false;
    const stop = (reason) => {
        if (stopping) return;
        stopping = true;
        log(`stopping: ${reason}`);
        for (const server of Object.values(servers)) server.close();
        for (const ws of webSockets.clients) ws.terminate();
        for (const socket of sockets) socket.destroy();
        if (options.portsFile) fs.rmSync(options.portsFile, { force: true });
        setTimeout(() => process.exit(0), 50).unref();
    };
    process.on('SIGTERM', () => stop('SIGTERM'));
    process.on('SIGINT', () => stop('SIGINT'));
    if (options.exitOnStdinClose) {
        process.stdin.on('end', () => stop('standard input closed'));
        process.stdin.on('close', () => stop('standard input closed'));
        process.stdin.on('error', () => stop('standard input failed'));
        process.stdin.resume();
    }

    const names = Object.keys(servers);
    let listening = 0;
    for (const name of names) {
        servers[name].on('error', (error) => {
            warn(`cannot listen (${name}): ${error.message}`);
            process.exit(1);
        });
        servers[name].listen(options.fixedPorts ? FIXED_PORTS[name] : 0, HOST, () => {
            if (++listening < names.length || stopping) return;
            const line = JSON.stringify(ports());
            if (options.portsFile) {
                // Written under another name and renamed, so a watcher never reads half a file.
                const temporary = `${options.portsFile}.tmp${process.pid}`;
                try {
                    fs.writeFileSync(temporary, line + '\n');
                    fs.renameSync(temporary, options.portsFile);
                } catch (error) {
                    warn(`cannot write the ports file: ${error.message}`);
                    process.exit(1);
                }
            }
            process.stdout.write(line + '\n');
        });
    }
}

main();
