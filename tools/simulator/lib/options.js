// Command-line options of the simulator.
'use strict';

const path = require('path');

const USAGE = `usage: node simulator.js [options]
  --files DIR              folder served under /files/ (default: the sample folder beside the simulator)
  --cert-dir DIR           folder with server.pem and server-key.pem; enables https and wss
  --token TOKEN            a Bearer token CONNECT must carry (repeat for several; none: any token)
  --heart-beat X,Y         heart-beat header of CONNECTED (default 10000,10000)
  --idle-timeout MS        a STOMP connection that sent nothing for MS milliseconds is closed unless
                           heart-beats were negotiated (default 60000)
  --feeds                  every connection gets feed snapshots and live updates (5 a second)
  --market-fixtures        the root scope serves the market's chips and the Hollin bond tables, as the
                           scope switches /service/marketChips and /service/bonds (brannic) do; 2603 is
                           not locked at limit up
  --ports-file FILE        also write the ports line to FILE
  --fixed-ports            listen on the fixed ports (http 47080, https 47443, httpsWrongHost 47444,
                           httpsWrongIp 47445, control 47090) instead of free ones
  --stock-file FILE        the stock table the data service answers with (default: media/stock.txt)
  --exit-on-stdin-close    stop when standard input closes
  --verbose                log every request and connection on standard error
`;

class UsageError extends Error {}

// The ports of --fixed-ports, which the terminal's default service configuration points at.
const FIXED_PORTS = { http: 47080, https: 47443, httpsWrongHost: 47444, httpsWrongIp: 47445,
    control: 47090 };

function parseOptions(argv) {
    const options = {
        files: path.join(__dirname, '..', 'files'),
        certDir: null,
        tokens: [],
        heartBeat: '10000,10000',
        idleTimeoutMs: 60000,
        feeds: false,
        marketFixtures: false,
        portsFile: null,
        fixedPorts: false,
        stockFile: path.join(__dirname, '..', '..', '..', 'media', 'stock.txt'),
        exitOnStdinClose: false,
        verbose: false,
    };
    const valued = {
        '--files': (v) => { options.files = v; },
        '--cert-dir': (v) => { options.certDir = v; },
        '--token': (v) => { options.tokens.push(v); },
        '--heart-beat': (v) => {
            if (!/^[0-9]{1,9},[0-9]{1,9}$/.test(v)) throw new UsageError(`bad --heart-beat value "${v}"`);
            options.heartBeat = v;
        },
        '--idle-timeout': (v) => {
            if (!/^[0-9]{1,9}$/.test(v) || Number(v) === 0) throw new UsageError(`bad --idle-timeout value "${v}"`);
            options.idleTimeoutMs = Number(v);
        },
        '--ports-file': (v) => { options.portsFile = v; },
        '--stock-file': (v) => { options.stockFile = v; },
    };
    const flags = {
        '--fixed-ports': () => { options.fixedPorts = true; },
        '--feeds': () => { options.feeds = true; },
        '--market-fixtures': () => { options.marketFixtures = true; },
        '--exit-on-stdin-close': () => { options.exitOnStdinClose = true; },
        '--verbose': () => { options.verbose = true; },
    };
    for (let i = 0; i < argv.length; ++i) {
        let name = argv[i];
        let value;
        const equals = name.indexOf('=');
        if (name.startsWith('--') && equals > 0) {
            value = name.slice(equals + 1);
            name = name.slice(0, equals);
        }
        if (name === '--help' || name === '-h') throw new UsageError('');
        if (flags[name] && value === undefined) {
            flags[name]();
        } else if (valued[name]) {
            if (value === undefined) {
                if (i + 1 >= argv.length) throw new UsageError(`${name} needs a value`);
                value = argv[++i];
            }
            valued[name](value);
        } else {
            throw new UsageError(`unknown option "${argv[i]}"`);
        }
    }
    return options;
}

module.exports = { parseOptions, UsageError, USAGE, FIXED_PORTS };
