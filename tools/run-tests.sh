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
# their own, at the same time as the rest (each is mostly one busy core),
# their report shown once the rest's is complete; the whole suite also runs
# the Tk controls' folder in two processes of its own. A folder that holds the Qt
# tests (tests, the checkout) is split the same way: the rest of it goes to
# the one process, the Qt folder to the other.
#
# An option's value given as the next argument (`--deselect X`, `-k EXPR`,
# `--rootdir DIR`) is the option's, never a path, even when it names one: it
# stays with its option and goes to both processes (pytest ignores a
# deselect that matches nothing). These are the options of pytest 9 and of
# the plugins requirements.txt installs that read their value from the next
# argument; --debug and --cache-show read it only when it does not begin
# with "-", as argparse reads an optional value.
value_options=" -k -m -W --pythonwarnings --maxfail --max-warnings --ignore --ignore-glob --deselect
    --confcutdir --import-mode -c --config-file --rootdir --basetemp --durations --durations-min -p -o
    --override-ini --verbosity -r --report-chars --tb --show-capture --color --code-highlight --pdbcls
    --capture --pastebin --assert --junitxml --junit-xml --junitprefix --junit-prefix --doctest-report
    --doctest-glob --lfnf --last-failed-no-failures --log-level --log-format --log-date-format
    --log-cli-level --log-cli-format --log-cli-date-format --log-file --log-file-mode --log-file-level
    --log-file-format --log-file-date-format --log-auto-indent --log-disable --timeout --timeout_method
    --timeout-method --session-timeout --xvfb-backend "
optional_value_options=" --debug --cache-show "
# Short options, which argparse lets a user bundle (`-qk EXPR`, `-kEXPR`).
short_value_options=kmWcpor
short_flags=Vhlqsvx
value_options=${value_options//$'\n'/ }
# 0 when the argument after option $1 is its value, 2 when it is only if it
# does not begin with "-", 1 when it is not.
takes_value() {
    local arg=$1 i c
    [[ " $value_options " == *" $arg "* ]] && return 0
    [[ " $optional_value_options " == *" $arg "* ]] && return 2
    [[ $arg == --* ]] && return 1
    for ((i = 1; i < ${#arg}; i++)); do
        c=${arg:i:1}
        if [[ $short_value_options == *"$c"* ]]; then
            # The rest of the argument, if any, is the value.
            [ $i -eq $((${#arg} - 1)) ] && return 0
            return 1
        fi
        [[ $short_flags == *"$c"* ]] || return 1
    done
    return 1
}
qt_folder=$(realpath -m tests/qt_controls)
options=() qt_paths=() other_paths=() split=0
value_next=0
for arg in "$@"; do
    if [ $value_next -eq 1 ] || [[ $value_next -eq 2 && $arg != -* ]]; then
        options+=("$arg")
        value_next=0
        continue
    fi
    value_next=0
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
        if [[ $arg == -* ]]; then
            takes_value "$arg"
            case $? in
            0) value_next=1 ;;
            2) value_next=2 ;;
            esac
        fi
    fi
done
if [ $split -eq 1 ]; then
    other_paths+=(--ignore=tests/qt_controls)
    qt_paths+=(tests/qt_controls)
fi
whole=0
tk_paths=() tk_heavy=()
if [ ${#qt_paths[@]} -eq 0 ] && [ ${#other_paths[@]} -eq 0 ]; then
    # The whole suite: the Tk controls' tests, the longest part, get two
    # processes of their own beside the Qt one and the rest; these files,
    # about half of their time, run in the second.
    whole=1
    qt_paths=(tests/qt_controls)
    tk_heavy=(tests/tk_controls/test_plot_redraw.py tests/tk_controls/test_ctrl_c.py
        tests/tk_controls/test_bar_updates.py tests/tk_controls/test_log_plot.py
        tests/tk_controls/test_handoff_load.py)
    tk_paths=(tests/tk_controls "${tk_heavy[@]/#/--ignore=}")
    other_paths=(--ignore=tests/qt_controls --ignore=tests/tk_controls)
fi
rc=0
# Parts beside the first run in the background; their reports are shown,
# in turn, once the first part's is complete.
reports=() pids=()
background() {
    local report
    report=$(mktemp)
    reports+=("$report")
    run_pytest "${options[@]}" "$@" >"$report" 2>&1 &
    pids+=($!)
}
trap 'rm -f "${reports[@]}"' EXIT
if [ ${#other_paths[@]} -gt 0 ]; then
    [ ${#tk_paths[@]} -gt 0 ] && background "${tk_paths[@]}"
    [ ${#tk_heavy[@]} -gt 0 ] && background "${tk_heavy[@]}"
    [ ${#qt_paths[@]} -gt 0 ] && background "${qt_paths[@]}"
    run_pytest "${options[@]}" "${other_paths[@]}" || rc=1
else
    run_pytest "${options[@]}" "${qt_paths[@]}" || rc=1
fi
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || rc=1
    cat "${reports[$i]}"
done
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
