#!/usr/bin/env bash
# Stops the simulator started by start.sh for <state-dir> (the pid in <state-dir>/pid); quiet when none runs.
# Usage: tools/simulator/stop.sh <state-dir>
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: $0 <state-dir>" >&2
  exit 2
fi
pidfile=$1/pid
[[ -f "$pidfile" ]] || exit 0
pid=$(cat "$pidfile")

# The pid may have been reused since: only a process running simulator.js is signalled.
is_simulator() {
  [[ "$pid" =~ ^[0-9]+$ ]] && tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q 'simulator\.js'
}

if is_simulator; then
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 1 100); do
    is_simulator || break
    sleep 0.05
  done
  if is_simulator; then
    echo "stop.sh: the simulator (pid $pid) ignored SIGTERM; killing it" >&2
    kill -KILL "$pid" 2>/dev/null || true
  fi
fi
rm -f "$pidfile"
