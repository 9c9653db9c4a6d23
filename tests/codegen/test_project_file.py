"""The project file: its exact bytes, what standard XML readers make of it,
round trips of values and block texts, hand-edited files, and what a failed
save or a bad argument leaves behind."""
import os
import stat
import types
import xml.etree.ElementTree as ET
from xml.parsers.expat import ExpatError

import pytest

import zuvo.zuvoCodeGenerator as mCode

EXAMPLE = (b'<?xml version="1.0" encoding="utf-8"?>\n'
           b"<zuvo4.1>\n"
           b"\t<A>\n"
           b'\t\t<p1 v="1"/>\n'
           b'\t\t<p3 v="x&lt;y"/>\n'
           b"<![CDATA[note]]>\t</A>\n"
           b"\t<B><![CDATA[help]]></B>\n"
           b"</zuvo4.1>\n")


@pytest.fixture
def parser():
    p = mCode.ZUVOParser()
    p.newXML()
    return p


def blocks_of(path):
    """(name, values, text) of every block of a file, as a designer walks it."""
    p = mCode.ZUVOParser()
    n = p.openXML(path)
    out = []
    for k in range(n):
        count, items, text = p.readBlock(k)
        assert count == len(items)
        if count:
            out.append((items[0], items[1:], text))
    return out


def test_the_example_file_byte_for_byte(parser, tmp_path):
    parser.writeBlock("A", "1", None, "x<y", data="note")
    parser.writeBlock(name="B", data="help")
    parser.saveXML(tmp_path / "p.zuvo")
    assert (tmp_path / "p.zuvo").read_bytes() == EXAMPLE
    assert blocks_of(str(tmp_path / "p.zuvo")) == [("A", ["1", "x<y"], "note"), ("B", [], "help")]


def test_on_windows_every_line_ends_with_cr_lf(parser, tmp_path, monkeypatch):
    windows_os = types.ModuleType("os")
    windows_os.__dict__.update(vars(os))
    windows_os.name = "nt"
    monkeypatch.setattr(mCode, "os", windows_os)
    parser.writeBlock("A", "1", None, "x<y", data="note")
    parser.writeBlock("B", data="help\nmore")
    parser.saveXML(str(tmp_path / "p.zuvo"))
    expected = EXAMPLE.replace(b"help", b"help\nmore").replace(b"\n", b"\r\n")
    assert (tmp_path / "p.zuvo").read_bytes() == expected
    assert blocks_of(str(tmp_path / "p.zuvo"))[1] == ("B", [], "help\nmore")


VALUES = ["a & b", "<tag>", 'say "hi"', "it's", "tab\there", "two\nlines", "cr\rlf\r\n", "中文 ✓", "", " x "]
TEXTS = ["line 1\nline <2> & 3", "ends in ]]>", "]]>]]>", "中文\n", "x]]>y]]",
         # the CDATA end marker at either end, several times, next to more brackets and signs
         "]]>starts", "]]>", "]]]>>", "a]]>]]>b", ">]]>]]", "]]>\n]]>\n]]]]>>>"]


def test_standard_readers_read_what_is_written(parser, tmp_path):
    for i, v in enumerate(VALUES):
        parser.writeBlock(f"V{i}", v)
    for i, t in enumerate(TEXTS):
        parser.writeBlock(f"T{i}", data=t)
    path = tmp_path / "p.zuvo"
    parser.saveXML(str(path))
    root = ET.parse(path).getroot()
    assert root.tag == "zuvo4.1" and len(root) == len(VALUES) + len(TEXTS)
    assert [b[0].get("v") for b in root[:len(VALUES)]] == VALUES
    assert [b.text for b in root[len(VALUES):]] == TEXTS
    got = blocks_of(str(path))
    assert [values[0] for _, values, _ in got[:len(VALUES)]] == VALUES
    assert [text for _, _, text in got[len(VALUES):]] == TEXTS


def design(n):
    """A designer's project of n blocks: every kind of value and text."""
    out = []
    for i in range(n):
        values = [f"Knob{i}", str(i * 7), "#00aacc", f"'a,b',{i}<{i + 1}", "中文", None, "", "x&y"][: 1 + i % 8]
        text = None if i % 3 else f"def m{i}(v):\n\tprint(v & {i})  # ]]> <"
        out.append((f"block{i % 5}", values, text))
    return out


def test_a_500_block_design_round_trips(parser, tmp_path):
    blocks = design(500)
    for name, values, text in blocks:
        parser.writeBlock(name, *values, data=text)
    path = str(tmp_path / "big.zuvo")
    parser.saveXML(path)
    reader = mCode.ZUVOParser()
    assert reader.openXML(path) == 1001
    assert reader.readBlock(-1) == (0, [], None) and reader.readBlock(0) == (0, [], None)
    expected = [(name, [v for v in values if v is not None], text) for name, values, text in blocks]
    assert [reader.readBlock(k) for k in range(1, 1001, 2)] == [(1 + len(v), [n] + v, t) for n, v, t in expected]
    # A document that was read saves with its whitespace as extra lines and reads back the same.
    reader.saveXML(path)
    assert b"\n\t\n" in open(path, "rb").read()
    assert blocks_of(path) == expected and mCode.ZUVOParser().openXML(path) == 1001


def test_edge_cases_of_writing(parser, tmp_path):
    path = str(tmp_path / "p.zuvo")
    parser.saveXML(path)
    assert open(path, "rb").read() == b'<?xml version="1.0" encoding="utf-8"?>\n<zuvo4.1/>\n'
    assert mCode.ZUVOParser().openXML(path) == 0
    parser.writeBlock("Only")
    parser.writeBlock("Gaps", None, "two", "three", data="")
    parser.writeBlock("Empty", "", None)
    parser.saveXML(path)
    text = open(path, encoding="utf-8").read()
    assert "\t<Only/>\n" in text and '<p2 v="two"/>' in text and '<p1 v=""/>' in text and "CDATA" not in text
    assert blocks_of(path) == [("Only", [], None), ("Gaps", ["two", "three"], None), ("Empty", [""], None)]


HAND_EDITED = """<?xml version="1.0" encoding="utf-8"?>
<!-- saved by hand -->
<zuvo4.1>
  <Two><![CDATA[first]]> <![CDATA[second]]></Two>
  <Later><![CDATA[one]]><![CDATA[two]]></Later>
  <Split><![CDATA[a]]]]><![CDATA[>b]]></Split>
  <NoGt><![CDATA[a]]]]><![CDATA[b]]></NoGt>
  <NoBrackets><![CDATA[a]]><![CDATA[>b]]></NoBrackets>
  <Plain>no cdata here</Plain>
  <Odd><p1/><x v="y"/><!-- note --><p9 v="9"/><p1 v="a"><inner v="deep"/></p1><p2 v="b"/><p3 v="c"/>
    <p4 v="d"/><p5 v="e"/><p6 v="f"/><p7 v="g"/><p8 v="h"/></Odd>
  <Ent v="&amp;">&lt;&#x4E2D;</Ent>
</zuvo4.1>
"""


def test_hand_edited_files(tmp_path):
    path = tmp_path / "hand.zuvo"
    path.write_text(HAND_EDITED, encoding="utf-8")
    blocks = blocks_of(str(path))
    assert blocks == [
        ("Two", [], "second"),
        ("Later", [], "two"),
        ("Split", [], "a]]>b"),  # only the writer's split of "]]>" is joined
        ("NoGt", [], "b"),
        ("NoBrackets", [], ">b"),
        ("Plain", [], None),
        ("Odd", ["", "y", "9", "a", "b", "c", "d", "e", "f", "g", "h"], None),
        ("Ent", [], None),
    ]
    # Saved again, the sections of a block stay apart and the split text stays whole.
    p = mCode.ZUVOParser()
    p.openXML(str(path))
    p.saveXML(str(path))
    assert blocks_of(str(path)) == blocks


def test_the_views_of_the_document(parser, tmp_path):
    parser.writeBlock("A", "1", data="t")
    assert parser.doc.nodeType == 9 and parser.root.nodeName == "zuvo4.1"
    assert parser.doc.documentElement.nodeName == "zuvo4.1" and parser.child is None
    path = str(tmp_path / "p.zuvo")
    parser.saveXML(path)
    assert parser.openXML(path) == 3
    block = parser.child[1]
    assert [n.nodeName for n in parser.child] == ["#text", "A", "#text"] and parser.child[0].data == "\n\t"
    assert [n.nodeType for n in block.childNodes] == [3, 1, 3, 4, 3]
    assert block.childNodes[1].getAttribute("v") == "1" and block.childNodes[1].getAttribute("w") == ""
    assert block.childNodes[3].data == "t" and block.data is None
    with pytest.raises(IndexError):
        parser.child[3]
    # The root's own list: blocks added later appear in it; a new document leaves it as it was.
    parser.writeBlock("B")
    assert len(parser.child) == 4 and parser.readBlock(3) == (1, ["B"], None)
    parser.newXML()
    assert len(parser.child) == 4 and parser.readBlock(1) == (2, ["A", "1"], "t")


def test_a_replaced_writeitem_writes_the_values(tmp_path):
    calls = []

    class Logged(mCode.ZUVOParser):
        def writeitem(self, item=None, itemName=None, p=None):
            calls.append((item.nodeName, itemName, p))
            super().writeitem(item=item, itemName=itemName, p=p)

    p = Logged()
    p.newXML()
    p.writeBlock("A", "1", None, "3")
    assert calls == [("A", "p1", "1"), ("A", "p3", "3")]
    p.saveXML(str(tmp_path / "p.zuvo"))
    assert blocks_of(str(tmp_path / "p.zuvo")) == [("A", ["1", "3"], None)]


# --- failures -------------------------------------------------------------------

def state(p):
    return p.doc, p.root, p.child, None if p.root is None else len(p.root.childNodes)


def test_no_document_yet():
    p = mCode.ZUVOParser()
    assert state(p) == (None, None, None, None)
    for call in (lambda: p.writeBlock("A"), lambda: p.saveXML("x.zuvo")):
        with pytest.raises(ValueError, match="there is no document: newXML or openXML makes one"):
            call()
    with pytest.raises(ValueError, match=r"ZUVOParser.readBlock: no file has been read"):
        p.readBlock(0)


@pytest.mark.parametrize("call, error, message", [
    (lambda p: p.writeBlock("A", 5), TypeError, r"ZUVOParser.writeBlock: p1 must be a text, got 5"),
    (lambda p: p.writeBlock("A", p8=1.5), TypeError, "p8 must be a text"),
    (lambda p: p.writeBlock(None, "x"), TypeError, "name must be a text"),
    (lambda p: p.writeBlock("A", data=b"bytes"), TypeError, "data must be a text"),
    (lambda p: p.writeBlock("A", "ok", "\x00"), ValueError, "p2 must hold only characters XML allows"),
    (lambda p: p.writeBlock("A", data="\udc80"), ValueError, "data must be a text UTF-8 can encode"),
    (lambda p: p.writeBlock("A", "\uffff"), ValueError, "p1 must hold only characters XML allows"),
    (lambda p: p.writeitem(p.doc, "p1", "x"), TypeError, "item must be an element of the document"),
    (lambda p: p.writeitem(p.root, "p1", 1), TypeError, "p must be a text"),
    (lambda p: p.readBlock(99), IndexError, r"k must be an index of the 3 nodes read \(-3 to 2\), got 99"),
    (lambda p: p.readBlock(-4), IndexError, "k must be an index"),
    (lambda p: p.readBlock(2**64), IndexError, "k must be an index"),
    (lambda p: p.readBlock(), TypeError, "k must be an integer, got None"),
    (lambda p: p.readBlock(1.0), TypeError, "k must be an integer"),
    (lambda p: p.openXML(3), TypeError, "name must be a file path, got 3"),
    (lambda p: p.openXML(), TypeError, "name must be a file path, got None"),
    (lambda p: p.saveXML(None), TypeError, "name must be a file path"),
])
def test_bad_arguments_leave_the_parser_as_it_was(tmp_path, call, error, message):
    p = mCode.ZUVOParser()
    p.newXML()
    p.writeBlock("A", "1")
    p.saveXML(str(tmp_path / "p.zuvo"))
    p.openXML(str(tmp_path / "p.zuvo"))
    before = state(p)
    with pytest.raises(error, match=message):
        call(p)
    assert state(p) == before


@pytest.mark.parametrize("text, message", [
    ("<zuvo4.1><A></B></zuvo4.1>", "mismatched tag: line 1, column 14"),
    ("<zuvo4.1>\n\t<a:b/>\n</zuvo4.1>", "unbound prefix: line 2, column 1"),
    ("<zuvo4.1>\n\t<A v='1'/>\n", "no element found: line 3, column 0"),
    ("", "no element found: line 1, column 0"),
    ("<zuvo4.1><A>&nbsp;</A></zuvo4.1>", "undefined entity"),
])
def test_malformed_files_are_refused_with_their_position(tmp_path, parser, text, message):
    good = str(tmp_path / "good.zuvo")
    parser.saveXML(good)
    parser.openXML(good)
    before = state(parser)
    bad = tmp_path / "bad.zuvo"
    bad.write_text(text, encoding="utf-8")
    with pytest.raises(ExpatError, match=message) as caught:
        parser.openXML(str(bad))
    assert caught.value.lineno >= 1 and caught.value.code > 0
    assert state(parser) == before
    with pytest.raises(FileNotFoundError):
        parser.openXML(str(tmp_path / "missing.zuvo"))
    assert state(parser) == before


def test_block_names_are_not_tested_but_such_a_file_is_refused(parser, tmp_path):
    parser.writeBlock("ns:block")
    path = str(tmp_path / "p.zuvo")
    parser.saveXML(path)
    with pytest.raises(ExpatError, match="unbound prefix"):
        mCode.ZUVOParser().openXML(path)


def test_a_failed_save_keeps_the_previous_file(parser, tmp_path, monkeypatch):
    path = tmp_path / "p.zuvo"
    path.write_bytes(EXAMPLE)
    os.chmod(path, 0o640)
    parser.writeBlock("New", "1")

    class DiskFull:
        def __init__(self, fd, mode):
            self.file = os.fdopen(fd, mode)

        def write(self, data):
            self.file.write(data[:10])
            raise OSError(28, "No space left on device")

        def close(self):
            self.file.close()

    failing_os = types.ModuleType("os")
    failing_os.__dict__.update(vars(os))
    failing_os.fdopen = DiskFull
    monkeypatch.setattr(mCode, "os", failing_os)
    with pytest.raises(OSError, match="No space left"):
        parser.saveXML(str(path))
    assert path.read_bytes() == EXAMPLE and os.listdir(tmp_path) == ["p.zuvo"]
    monkeypatch.undo()
    parser.saveXML(str(path))
    assert blocks_of(str(path)) == [("New", ["1"], None)]
    assert stat.S_IMODE(os.stat(path).st_mode) == 0o640 and os.listdir(tmp_path) == ["p.zuvo"]


def test_saving_through_a_link_and_into_places_that_are_no_file(parser, tmp_path):
    target = tmp_path / "real.zuvo"
    target.write_bytes(EXAMPLE)
    link = tmp_path / "link.zuvo"
    link.symlink_to(target)
    parser.writeBlock("Linked")
    parser.saveXML(str(link))
    assert link.is_symlink() and blocks_of(str(target)) == [("Linked", [], None)]
    with pytest.raises(IsADirectoryError):
        parser.saveXML(str(tmp_path))
    with pytest.raises(FileNotFoundError, match="nowhere"):
        parser.saveXML(str(tmp_path / "nowhere" / "p.zuvo"))
    assert sorted(os.listdir(tmp_path)) == ["link.zuvo", "real.zuvo"]


def test_a_deeply_nested_file_is_read_and_dropped(tmp_path):
    depth = 200000
    path = tmp_path / "deep.zuvo"
    path.write_text("<zuvo4.1>" + "<a>" * depth + "</a>" * depth + "</zuvo4.1>")
    p = mCode.ZUVOParser()
    assert p.openXML(str(path)) == 1
    assert p.readBlock(0) == (2, ["a", ""], None)
    p.newXML()
    p.openXML(str(tmp_path / "deep.zuvo"))
    del p
