"""Do two `make bench` outputs agree? Pairs every row that prints a ratio
(by section, case and size) and lists the pairs more than a tolerance apart.

Run: .venv/bin/python -m bench._agree first.txt second.txt [percent]   (default 20)

Rows under a header marked as depending on the machine's other load (zuvo's
threads on every core) are counted apart: their ratios move with whatever
else the host runs."""
import re
import sys

LOADED = "depends on the machine's other load"


def rows(path):
    """{(section, case, N): (ratio, loaded)} of one output."""
    out, section, loaded = {}, "", False
    for text in open(path, encoding="utf-8"):
        text = text.rstrip("\n")
        if text.startswith(("==", "--")):
            section, loaded = text, LOADED in text
            continue
        ratio = next((t for t in text.split() if re.fullmatch(r"[\d.]+(e[+-]?\d+)?x", t)), None)
        if ratio is None:
            continue
        # A case may be indented under the row it varies ("  the same on
        # one core"): its name starts at its first letter, not the margin.
        start = len(text) - len(text.lstrip())
        case = text[start: text.index(ratio)].split("  ")[0].strip()
        rest = text[start + len(case):].split()
        key = (section, case, rest[0] if section.startswith("--") and rest else "")
        out[key] = (float(ratio[:-1]), loaded)
    return out


def main(first, second, percent=20.0):
    a, b = rows(first), rows(second)
    common = [k for k in a if k in b]
    off = [(k, a[k][0], b[k][0]) for k in common
           if max(a[k][0], b[k][0]) / min(a[k][0], b[k][0]) > 1 + percent / 100]
    loaded = [k for k in common if a[k][1]]
    off_single = [o for o in off if not a[o[0]][1]]
    print(f"{len(common)} ratios in both runs, {len(common) - len(off)} within {percent:g} %; "
          f"without the {len(loaded)} rows that depend on the machine's other load: "
          f"{len(common) - len(loaded) - len(off_single)} of {len(common) - len(loaded)}")
    for (section, case, n), x, y in off:
        print(f"  {case:<45}{n:>7}{x:>10.3g}x{y:>10.3g}x  {section[:40]}")
    missing = set(a) ^ set(b)
    if missing:
        print(f"{len(missing)} rows in one run only: {sorted(missing)[:5]}")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], *(float(v) for v in sys.argv[3:4]))
