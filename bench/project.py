"""The designer's project file: ZUVOParser building and saving a design
(newXML, writeBlock for every block, saveXML) and opening it again (openXML,
readBlock for every node) against xml.dom.minidom building, writing and
parsing the same document, in one run. Both sides write the same bytes and
read the same blocks. 50 and 500 blocks show how each side grows."""
import os
import tempfile
from xml.dom import minidom

import zuvo.zuvoCodeGenerator as mCode
from bench.timing import compare, header, line


def design(n):
    """A designer's project of n blocks: controls with up to eight values,
    every third with a block of code."""
    out = []
    for i in range(n):
        values = [f"Knob{i}", str(i * 7), "#00aacc", f"'a,b',{i}<{i + 1}", "中文", "120", "", "x&y"][: 1 + i % 8]
        text = None if i % 3 else f"def mKnob{i}(v):\n    print(v * {i})  # <&>\n"
        out.append((f"control{i % 5}", values, text))
    return out


def ours_save(blocks, path):
    p = mCode.ZUVOParser()
    p.newXML()
    for name, values, text in blocks:
        p.writeBlock(name, *values, data=text)
    p.saveXML(path)


def peer_save(blocks, path):
    doc = minidom.parseString("<zuvo4.1/>")
    root = doc.documentElement
    for name, values, text in blocks:
        e = doc.createElement(name)
        root.appendChild(e)
        for k, v in enumerate(values):
            item = doc.createElement(f"p{k + 1}")
            item.setAttribute("v", v)
            e.appendChild(item)
        if text:
            e.appendChild(doc.createCDATASection(text))
    with open(path, "w", encoding="utf-8") as f:
        doc.writexml(f, "", "\t", "\n", encoding="utf-8")


def ours_open(path):
    p = mCode.ZUVOParser()
    return [p.readBlock(k) for k in range(p.openXML(path))]


def peer_open(path):
    """What readBlock gives for every node of the root, from minidom's tree."""
    out = []
    for node in minidom.parse(path).documentElement.childNodes:
        if node.nodeType != node.ELEMENT_NODE:
            out.append((0, [], None))
            continue
        items, text = [node.nodeName], None
        for c in node.childNodes:
            if c.nodeType == c.ELEMENT_NODE:
                items.append(c.getAttribute("v"))
            elif c.nodeType == c.CDATA_SECTION_NODE:
                text = c.data
        out.append((len(items), items, text))
    return out


def file_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def same(a, b):
    return 0.0 if a == b else float("inf")


def run():
    # The files go to memory (tmpfs) where there is one: on a disk file
    # system a rewrite costs what its journal is doing at the time, which
    # moved the 50-block save by a third from process to process.
    shm = "/dev/shm"
    folder = tempfile.mkdtemp(prefix="zuvo-bench-", dir=shm if os.path.isdir(shm) and os.access(shm, os.W_OK) else None)
    ours_path, peer_path = os.path.join(folder, "ours.zuvo"), os.path.join(folder, "peer.zuvo")
    header("project file (one design: build and save, then open and read every block)")
    per_block = {}
    for n in (50, 500):
        blocks = design(n)
        saved = compare(lambda: ours_save(blocks, ours_path), lambda: peer_save(blocks, peer_path),
                        same="the files are compared below")
        saved.check = "same bytes" if file_bytes(ours_path) == file_bytes(peer_path) else "DIFFERENT bytes"
        line("build + saveXML vs minidom + writexml", n, saved)
        opened = compare(lambda: ours_open(ours_path), lambda: peer_open(ours_path), same=same, tol=0)
        line("openXML + readBlock vs minidom.parse", n, opened)
        per_block[n] = (saved, opened)
    for i, what in enumerate(("save", "open")):
        small, big = per_block[50][i], per_block[500][i]
        print(f"{what}: time per block at 500 / at 50 = zuvo {big.ours / small.ours / 10:.2f}, "
              f"minidom {big.peer / small.peer / 10:.2f} (1.00: linear)")
    for p in (ours_path, peer_path):
        os.remove(p)
    os.rmdir(folder)


if __name__ == "__main__":
    run()
