"""House rules that hold for the whole tree."""
import re
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
MODULE_FOLDERS = ["common", "tk_controls", "qt_controls", "dsp", "codegen", "devices", "pathsetup", "htmlview"]
# Written by the build, not kept in the tree.
GENERATED = {"templates.inc"}


def _sources(*suffixes):
    """Every C++ file of the module folders, sub-folders (the devices) included."""
    return [p for folder in MODULE_FOLDERS for p in sorted((ROOT / folder).rglob("*"))
            if p.suffix in suffixes and p.is_file()]


def test_kernels_include_no_python():
    """Numeric kernels are plain C++: they never see Python or pybind11."""
    kernels = [p for p in _sources(".hpp", ".h") if p.parent.name == "kernels"]
    bad = [str(p.relative_to(ROOT)) for p in kernels
           if re.search(r'#\s*include\s*[<"](pybind11|Python\.h)', p.read_text())]
    assert kernels and not bad


def test_no_shell_strings():
    """Programs are started with argument lists, never through a shell."""
    sources = _sources(".cpp", ".hpp") + sorted(ROOT.glob("zuvo/*.py"))
    assert any(p.parts[-3] == "devices" for p in sources)
    bad = [str(p.relative_to(ROOT)) for p in sources if re.search(r"shell\s*=\s*True|os\.system\(", p.read_text())]
    assert not bad


def include_problem(source, name):
    """Why `#include "name"` in `source` breaks the include rule, or None.

    A module names its own headers from the including file's folder
    ("line_plot.hpp", "kernels/lifting.hpp"). A header of common/ is named by
    its bare file name ("arguments.hpp") or, where a folder is part of the
    name or the bare name means a module's own file (found first), from the
    project root ("common/kernels/dial.hpp", "common/sub_plots.hpp"). Nothing
    reaches into another module's folder, and no kernel is found in common/
    only because the module's own kernels/ lacks it."""
    if ".." in Path(name).parts:
        return "climbs out with ../"
    if name in GENERATED:
        return None
    own = (source.parent / name).is_file()
    if name.startswith("common/"):
        return None if (ROOT / name).is_file() else "names no file of common/"
    if own:
        return None
    if "/" in name:
        return "has a folder that is neither the module's own nor common/"
    return None if (ROOT / "common" / name).is_file() else "is neither the module's own file nor common's"


def test_include_rule_cases(tmp_path):
    tk = ROOT / "tk_controls" / "knobs.cpp"
    cases = [
        (tk, "controls.hpp", None),
        (tk, "arguments.hpp", None),
        (tk, "common/kernels/dial.hpp", None),
        (tk, "kernels/dial.hpp", "folder"),
        (tk, "../common/kernels/dial.hpp", "../"),
        (tk, "sub_plots.hpp", None),
        (ROOT / "qt_controls" / "frame.cpp", "line_plot.hpp", "neither"),
        (ROOT / "qt_controls" / "fast_plot.cpp", "../tk_controls/kernels/columns.hpp", "../"),
        (ROOT / "devices" / "audio" / "recorder.cpp", "sound/players.cpp", "folder"),
        (ROOT / "dsp" / "fourier.cpp", "kernels/fourier.hpp", None),
        (ROOT / "dsp" / "kernels" / "fourier.hpp", "sincos.hpp", None),
        (ROOT / "dsp" / "kernels" / "fourier.hpp", "parallel.hpp", "neither"),
    ]
    for source, name, want in cases:
        got = include_problem(source, name)
        assert (got is None) if want is None else (want in got), (source.name, name, got)


def test_includes_stay_in_the_module_or_common():
    bad = []
    for source in _sources(".cpp", ".hpp", ".h"):
        for name in re.findall(r'^\s*#\s*include\s*"([^"]+)"', source.read_text(), re.M):
            problem = include_problem(source, name)
            if problem:
                bad.append(f'{source.relative_to(ROOT)}: "{name}" {problem}')
    assert not bad, "\n".join(bad)
