#!/usr/bin/env bash
# Runs the whole test suite (Tk tests on a virtual screen, Qt offscreen), then
# checks that the C++ sources keep the house format of .clang-format.
set -uo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
export MPLBACKEND=Agg
# pytest's "no tests collected" is not a failure of the suite itself.
run_pytest() {
    .venv/bin/python -m pytest "$@"
    local r=$?
    [ $r -eq 5 ] && r=0
    return $r
}
if [ $# -eq 0 ]; then
    # The Qt module switches matplotlib to its Qt back end for the whole
    # process: its tests run in a pytest process of their own, at the same
    # time as the rest (both are mostly one busy core), their report shown
    # once the rest's is complete.
    qt_report=$(mktemp)
    trap 'rm -f "$qt_report"' EXIT
    run_pytest tests/qt_controls >"$qt_report" 2>&1 &
    qt=$!
    run_pytest --ignore=tests/qt_controls
    rc=$?
    wait $qt || rc=1
    cat "$qt_report"
else
    run_pytest "$@"
    rc=$?
fi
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
