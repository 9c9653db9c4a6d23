#!/usr/bin/env bash
# Runs the whole test suite (Tk tests on a virtual screen, Qt offscreen), then
# checks that the C++ sources keep the house format of .clang-format.
set -uo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
export MPLBACKEND=Agg
.venv/bin/python -m pytest "$@"
rc=$?
# pytest's "no tests collected" is not a failure of the suite itself.
[ $rc -eq 5 ] && rc=0
if [ $# -eq 0 ]; then
    mapfile -t sources < <(git ls-files '*.cpp' '*.hpp' 2>/dev/null || find common dsp tk_controls pathsetup tests -name '*.[ch]pp')
    if ! .venv/bin/clang-format --dry-run --Werror "${sources[@]}"; then
        echo "format: sources differ from .clang-format (run: .venv/bin/clang-format -i <file>)"
        rc=1
    else
        echo "format: ${#sources[@]} C++ files follow .clang-format"
    fi
fi
exit $rc
