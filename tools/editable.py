"""Installs this checkout into the running interpreter's environment as an
editable install of the package, the record pip itself would leave: a .pth
that puts the checkout on the module path, and a dist-info folder with the
metadata of pyproject.toml, so that `pip show zuvo`, `pip check` and
`pip uninstall zuvo` know it.

The development build writes the modules into zuvo/ of this checkout, so
`make build` keeps the installed package current. pip's own editable install
would compile every module a second time (scikit-build-core builds in its own
tree), which this avoids.

    python tools/editable.py                 install (replacing any other zuvo)
    python tools/editable.py --requirements  print the run-time requirements,
                                             every extra included, one a line
"""
import argparse
import json
import re
import subprocess
import sys
import sysconfig
import tomllib
from importlib import metadata
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def project():
    with open(ROOT / "pyproject.toml", "rb") as f:
        return tomllib.load(f)["project"]


def all_requirements(proj):
    """The dependencies and every extra's. An extra made of other extras
    (`zuvo[qt,devices]`) adds nothing: those are listed anyway."""
    reqs = list(proj.get("dependencies", []))
    own = re.compile(rf"{re.escape(proj['name'])}\s*\[", re.IGNORECASE)
    for extra in proj.get("optional-dependencies", {}).values():
        reqs += [r for r in extra if not own.match(r) and r not in reqs]
    return reqs


def metadata_text(proj):
    lines = [
        "Metadata-Version: 2.1",
        f"Name: {proj['name']}",
        f"Version: {proj['version']}",
        f"Summary: {proj.get('description', '')}",
        f"Requires-Python: {proj.get('requires-python', '')}",
    ]
    lines += [f"Requires-Dist: {r}" for r in proj.get("dependencies", [])]
    for extra, reqs in proj.get("optional-dependencies", {}).items():
        lines.append(f"Provides-Extra: {extra}")
        lines += [f'Requires-Dist: {r}; extra == "{extra}"' for r in reqs]
    return "\n".join(lines) + "\n"


def install():
    proj = project()
    name, version = proj["name"], proj["version"]
    site = Path(sysconfig.get_path("purelib"))
    info = site / f"{name}-{version}.dist-info"
    direct_url = json.dumps({"url": ROOT.as_uri(), "dir_info": {"editable": True}}) + "\n"
    try:
        installed = metadata.distribution(name)
    except metadata.PackageNotFoundError:
        pass
    else:
        # A wheel installed earlier would shadow the checkout (site-packages
        # comes before the .pth's folder), and an older record may name another
        # version or folder: pip removes those. This checkout's own record is
        # simply written again (a pip run costs seconds).
        if installed.version != version or installed.read_text("direct_url.json") != direct_url:
            subprocess.run([sys.executable, "-m", "pip", "uninstall", "-y", "-q", name], check=True)

    info.mkdir(exist_ok=True)
    files = {
        site / f"_{name}_editable.pth": f"{ROOT}\n",
        info / "METADATA": metadata_text(proj),
        info / "INSTALLER": "zuvo set-up\n",
        info / "direct_url.json": direct_url,
    }
    for path, text in files.items():
        path.write_text(text)
    record = [f"{p.relative_to(site)},," for p in (*files, info / "RECORD")]
    (info / "RECORD").write_text("\n".join(record) + "\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--requirements", action="store_true")
    args = ap.parse_args()
    if args.requirements:
        print("\n".join(all_requirements(project())))
    else:
        install()


if __name__ == "__main__":
    main()
