#!/usr/bin/env bash
# Runs one test program for CTest. CTest shows a GoogleTest skip as skipped; under CI=true, where every
# prerequisite is installed, a skip hides a check that should have run, so the test fails instead.
# Usage: fail-skips-under-ci.sh program [arguments...]
[[ "${CI:-}" == true ]] || exec "$@"

log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$@" >"$log" 2>&1
status=$?
if grep -q '\[  SKIPPED \]' "$log"; then
  # The marker is rewritten so that CTest's skip pattern no longer holds and the failure stands.
  sed 's/\[  SKIPPED \]/[  FAILED  ] skipped under CI:/g' "$log"
  echo "fail-skips-under-ci: a test skipped; CI installs every prerequisite (tools/install-deps)"
  exit 1
fi
cat "$log"
exit $status
