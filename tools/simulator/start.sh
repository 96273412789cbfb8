#!/usr/bin/env bash
# Starts the simulator in the background for tests: makes a fresh test CA in <state-dir>, starts the
# simulator with that folder's certificates and waits until <state-dir>/ports.json exists.
# <state-dir> then holds ports.json, ca.pem, pid and simulator.log. Further arguments go to the simulator.
# Usage: tools/simulator/start.sh <state-dir> [simulator options]
set -euo pipefail

if [[ $# -lt 1 ]]; then
  echo "usage: $0 <state-dir> [simulator options]" >&2
  exit 2
fi
state=$1
shift
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if ! command -v node >/dev/null; then
  echo "start.sh: node is missing; run tools/install-deps test" >&2
  exit 1
fi
if [[ ! -f "$here/node_modules/ws/package.json" ]]; then
  echo "start.sh: $here/node_modules is missing; run tools/install-deps test" >&2
  exit 1
fi

mkdir -p "$state"
state=$(cd "$state" && pwd)
# An earlier run that was never stopped (an interrupted test run) is stopped first.
"$here/stop.sh" "$state"
rm -f "$state/ports.json"
"$here/make-test-ca.sh" "$state"

# Output goes to files: a test runner waits for the pipes of a background child to close.
node "$here/simulator.js" --cert-dir "$state" --ports-file "$state/ports.json" "$@" \
  </dev/null >"$state/simulator.out" 2>"$state/simulator.log" &
pid=$!
echo "$pid" >"$state/pid"

for _ in $(seq 1 200); do
  if [[ -s "$state/ports.json" ]]; then
    cat "$state/ports.json"
    exit 0
  fi
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "start.sh: the simulator exited at start:" >&2
    cat "$state/simulator.log" >&2
    rm -f "$state/pid"
    exit 1
  fi
  sleep 0.05
done
echo "start.sh: the simulator wrote no ports file within 10 s" >&2
"$here/stop.sh" "$state"
exit 1
