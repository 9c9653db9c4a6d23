#!/usr/bin/env bash
# Runs the test suite (Tk tests on a virtual screen, Qt offscreen), then
# checks that the C++ sources keep the house format of .clang-format.
# Arguments are pytest's: options go to every pytest process, paths (and
# node ids) to the process of their part; without paths the whole suite runs,
# with the format check.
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
# The Qt module switches matplotlib to its Qt back end for the whole process,
# and Tk's tests need the Tk one: the Qt tests run in a pytest process of
# their own, at the same time as the rest (both are mostly one busy core),
# their report shown once the rest's is complete. A folder that holds the Qt
# tests (tests, the checkout) is split the same way: the rest of it goes to
# the one process, the Qt folder to the other.
qt_folder=$(realpath -m tests/qt_controls)
options=() qt_paths=() other_paths=() split=0
for arg in "$@"; do
    path=${arg%%::*}
    if [[ $arg != -* && -e $path ]]; then
        full=$(realpath -m "$path")
        if [[ $full == "$qt_folder" || $full == "$qt_folder"/* ]]; then
            qt_paths+=("$arg")
        elif [[ $arg == "$path" && -d $path && ($full == / || $qt_folder == "$full"/*) ]]; then
            other_paths+=("$arg")
            split=1
        else
            other_paths+=("$arg")
        fi
    else
        options+=("$arg")
    fi
done
if [ $split -eq 1 ]; then
    other_paths+=(--ignore=tests/qt_controls)
    qt_paths+=(tests/qt_controls)
fi
whole=0
if [ ${#qt_paths[@]} -eq 0 ] && [ ${#other_paths[@]} -eq 0 ]; then
    whole=1
    qt_paths=(tests/qt_controls)
    other_paths=(--ignore=tests/qt_controls)
fi
rc=0
if [ ${#qt_paths[@]} -gt 0 ] && [ ${#other_paths[@]} -gt 0 ]; then
    qt_report=$(mktemp)
    trap 'rm -f "$qt_report"' EXIT
    run_pytest "${options[@]}" "${qt_paths[@]}" >"$qt_report" 2>&1 &
    qt=$!
    run_pytest "${options[@]}" "${other_paths[@]}" || rc=1
    wait $qt || rc=1
    cat "$qt_report"
elif [ ${#qt_paths[@]} -gt 0 ]; then
    run_pytest "${options[@]}" "${qt_paths[@]}" || rc=1
else
    run_pytest "${options[@]}" "${other_paths[@]}" || rc=1
fi
if [ $whole -eq 1 ]; then
    mapfile -t sources < <(git ls-files '*.cpp' '*.hpp' 2>/dev/null || find common dsp tk_controls pathsetup tests -name '*.[ch]pp')
    if ! .venv/bin/clang-format --dry-run --Werror "${sources[@]}"; then
        echo "format: sources differ from .clang-format (run: .venv/bin/clang-format -i <file>)"
        rc=1
    else
        echo "format: ${#sources[@]} C++ files follow .clang-format"
    fi
fi
exit $rc
