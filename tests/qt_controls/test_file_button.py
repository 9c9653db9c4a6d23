"""ZuFileBut: a click opens the open-file dialog (replaced here in the
module's namespace) with the documented title and filter, and sends the
accepted path to the String consumers; a cancel sends nothing."""
import pytest
from PyQt5.QtCore import Qt
from PyQt5.QtTest import QTest
from PyQt5.QtWidgets import QPushButton

import zuvo.zuvoQTControlls as zu


class FakeDialog:
    """Stands in for QFileDialog: notes each call, answers the next reply."""
    calls, replies = [], []

    @staticmethod
    def getOpenFileName(*args):
        FakeDialog.calls.append(args)
        return FakeDialog.replies.pop(0)


@pytest.fixture
def dialog(monkeypatch):
    monkeypatch.setattr(zu, "QFileDialog", FakeDialog)
    FakeDialog.calls, FakeDialog.replies = [], []
    return FakeDialog


@pytest.fixture
def button(win, dialog):
    b = eval("zu.ZuFileBut(win,10,20,100,40,'#00aacc','#eeee00','File','jpg',12)", {"zu": zu, "win": win})
    b.ax.show()
    got = []
    b.addCallBackString(lambda p: got.append(("a", p)))
    b.addCallBackString(lambda p: got.append(("b", p)))
    b.got = got
    return b


def click(button):
    QTest.mouseClick(button.ax, Qt.LeftButton)


def test_designer_text_builds_the_styled_button(button):
    assert list(vars(button))[:11] == ["x0", "y0", "w", "h", "bg", "fg", "v", "data", "ext", "callBack", "ax"]
    assert button.ax.styleSheet() == "background-color : #00aacc; color: #eeee00;  padding: 5px; "
    assert (button.ax.text(), button.ax.font().pointSize(), button.v, button.ext) == ("File", 12, 101, "jpg")
    assert button.ax.geometry().getRect() == (10, 20, 100, 40)


def test_accepted_path_reaches_every_consumer_in_order_and_cancel_sends_nothing(button, dialog):
    dialog.replies[:] = [("/data/a b.jpg", "指定类型文件 (*.jpg)"), ("", ""),
                         ("/data/notes.txt", "All Files (*)")]
    click(button)
    assert dialog.calls == [(None, "选择文件", "", "指定类型文件 (*.jpg);;All Files (*)")]
    assert button.got == [("a", "/data/a b.jpg"), ("b", "/data/a b.jpg")]
    click(button)  # cancelled
    assert len(dialog.calls) == 2 and len(button.got) == 2
    click(button)  # accepted under the second filter
    assert button.got[2:] == [("a", "/data/notes.txt"), ("b", "/data/notes.txt")]


def test_ext_is_read_at_every_click(button, dialog, hook_errors):
    button.ext = "wav"
    dialog.replies[:] = [("", "")]
    click(button)
    assert dialog.calls[-1][3] == "指定类型文件 (*.wav);;All Files (*)"
    # An ext that is no text: the click is refused before any dialog opens.
    button.ext = 5
    click(button)
    assert [str(e) for e in hook_errors] == ["ZuFileBut.setInner: ext must be a text, got 5"]
    assert len(dialog.calls) == 1 and button.got == []


def test_defaults_positional_val_and_refusals(win, dialog):
    d = zu.ZuFileBut(win, 0, 0, 100, 40, "#006644", "#ffffff", "File", "png", 11, 7)
    assert d.ax.styleSheet() == "background-color : #006644; color: #ffffff;  padding: 5px; "
    assert (d.v, d.ax.font().pointSize(), d.ext) == (7, 11, "png")
    before = len(win.findChildren(QPushButton))
    for kw in [{"ext": None}, {"txt": 1}, {"fSize": "12"}]:
        with pytest.raises(TypeError, match=r"^ZuFileBut\.__init__: "):
            zu.ZuFileBut(win, 0, 0, 100, 40, **kw)
    assert len(win.findChildren(QPushButton)) == before


def test_resize_and_restyle(button):
    button.resize(1.5, 2)
    assert button.ax.geometry().getRect() == (15, 40, 150, 80)
    button.resize(2, 0.5)
    button.resize(1, 1)
    assert button.ax.geometry().getRect() == (10, 20, 100, 40)
    assert button.ax.font().pointSize() == 12
    button.setStyleSheet("")
    assert button.ax.styleSheet() == "" and button.bg == "#00aacc"
