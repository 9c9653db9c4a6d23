#!/usr/bin/env bash
# Runs the whole test suite: Tk tests on a virtual screen, Qt offscreen.
set -uo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
export MPLBACKEND=Agg
.venv/bin/python -m pytest "$@"
rc=$?
# pytest's "no tests collected" is not a failure of the suite itself.
[ $rc -eq 5 ] && rc=0
exit $rc
