"""House rules that hold for the whole tree."""
import re
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def test_kernels_include_no_python():
    """Numeric kernels are plain C++: they never see Python or pybind11."""
    kernels = list(ROOT.glob("*/kernels/*.hpp")) + list(ROOT.glob("*/kernels/*.h"))
    bad = [str(p.relative_to(ROOT)) for p in kernels
           if re.search(r'#\s*include\s*[<"](pybind11|Python\.h)', p.read_text())]
    assert kernels and not bad


def test_no_shell_strings():
    """Programs are started with argument lists, never through a shell."""
    sources = [p for p in ROOT.glob("*/*.cpp")] + [p for p in ROOT.glob("zuvo/*.py")]
    bad = [str(p.relative_to(ROOT)) for p in sources if re.search(r"shell\s*=\s*True|os\.system\(", p.read_text())]
    assert not bad
