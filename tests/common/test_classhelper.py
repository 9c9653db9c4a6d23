"""The class helper: plain Python classes with C++ methods that bind, default
and complain like Python functions, on the bases the package needs."""
import inspect
import threading

import pytest

import _zuclasscheck as cc


def test_binding_and_defaults():
    assert cc.sample(1, 2) == (1, 2, 1, "x", None)
    assert cc.sample(1, b=3, e=5) == (1, 3, 1, "x", 5)
    assert cc.sample(b=2, a=1, d="y") == (1, 2, 1, "y", None)
    assert cc.varargs(1, 2, 3, key=4, z=9) == (1, (2, 3), 4, False, {"z": 9})


@pytest.mark.parametrize(
    "call, message",
    [
        (lambda: cc.sample(1), "sample() missing 1 required positional argument: 'b'"),
        (lambda: cc.sample(), "sample() missing 2 required positional arguments: 'a' and 'b'"),
        (lambda: cc.sample(1, 2, 3, 4, 5, 6), "sample() takes from 2 to 5 positional arguments but 6 were given"),
        (lambda: cc.sample(1, 2, q=1), "sample() got an unexpected keyword argument 'q'"),
        (lambda: cc.sample(1, 2, a=1), "sample() got multiple values for argument 'a'"),
        (lambda: cc.varargs(1), "varargs() missing 1 required keyword-only argument: 'key'"),
        (lambda: cc.Plain(), "Plain.__init__() missing 1 required positional argument: 'v'"),
        (lambda: cc.Plain(1).get(2), "Plain.get() takes 1 positional argument but 2 were given"),
    ],
)
def test_argument_errors_read_like_python(call, message):
    with pytest.raises(TypeError) as info:
        call()
    assert str(info.value) == message


def test_signatures():
    assert str(inspect.signature(cc.sample)) == "(a, b, c=1, d='x', e=None)"
    assert str(inspect.signature(cc.varargs)) == "(a, *rest, key, flag=False, **kw)"
    assert str(inspect.signature(cc.Plain)) == "(v, scale=2)"
    assert str(inspect.signature(cc.Plain(1).get)) == "()"


def test_annotations_show_in_signature_and_dunder():
    assert cc.annotated.__annotations__ == {"flag": bool}
    assert str(inspect.signature(cc.annotated)) == "(flag: bool, n=1)"
    assert cc.annotated(True) == (True, 1)
    assert cc.sample.__annotations__ == {}


def test_python_base_calls_cpp_overrides_and_str():
    p = cc.TagCollector()
    p.feed('<b class="x">hi</b>')
    assert p.seen == [("start", "b", [("class", "x")]), ("data", "hi")]
    assert str(p) == "collector of 2"


def test_plain_class_shape():
    p = cc.Plain(3)
    assert type(cc.Plain) is type and cc.Plain.__bases__ == (object,)
    assert p.get() == 6 and p.__dict__ == {"v": 6}
    p.v = 10  # state is public and replaceable
    assert p.get() == 10
    assert cc.Plain.__doc__ is None and cc.Plain.__module__ == "_zuclasscheck"


def test_thread_subclass_runs_cpp_run():
    w = cc.Worker(500)
    assert isinstance(w, threading.Thread) and not w.daemon
    w.start()
    w.join(5)
    assert not w.is_alive()
    assert w.count == 500 and w.ident_seen == w.ident


def test_qwidget_subclass_overrides_reach_qt(qapp):
    from PyQt5.QtCore import QPoint, Qt
    from PyQt5.QtTest import QTest

    cls = cc.makeWidgetClass()
    w = cls()
    w.resize(40, 30)
    w.show()
    image = w.grab().toImage()  # renders through paintEvent
    assert w.painted >= 1
    assert image.pixelColor(2, 2).name() == "#ff0000"
    QTest.mouseClick(w, Qt.LeftButton, Qt.NoModifier, QPoint(7, 9))
    assert w.pressed == [(7, 9)]
    w.close()


def test_body_that_disagrees_with_its_parameter_list_fails_when_built():
    with pytest.raises(TypeError) as info:
        cc.buildMismatched()
    assert str(info.value) == "Mismatched.setVSFre: the body takes (self, f) but the parameter list is (self, v)"


def test_cpp_exceptions_arrive_as_pybind11_translates_them():
    with pytest.raises(IndexError, match="^index 7 of 3$"):
        cc.outOfRange()
    # A refused argument carries the name of the function that was called.
    with pytest.raises(ValueError, match=r"^refuseCount: n must be a whole number, got 2\.5$"):
        cc.refuseCount(2.5)
    assert cc.refuseCount(4096.0) == 4096


def test_functions_and_methods_pickle_by_qualified_name():
    import pickle

    from zuvo import zuvoDSP

    for f in (cc.sample, cc.Plain.get, zuvoDSP.DFT, zuvoDSP.ZuGenerator.setVSFre):
        assert pickle.loads(pickle.dumps(f)) is f
