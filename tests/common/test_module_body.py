"""Module bodies: a dependency that comes with an extra of the package names
that extra when it is missing."""
import json

import pytest

import _zuclasscheck as cc


@pytest.mark.parametrize(
    "name, missing",
    [
        ("zuvo_absent_dependency", "zuvo_absent_dependency"),
        # a package that is absent, and a submodule absent from a present one
        ("zuvo_absent_package.sub", "zuvo_absent_package"),
        ("json.zuvo_absent_sub", "json.zuvo_absent_sub"),
    ],
)
def test_a_missing_dependency_names_its_extra(name, missing):
    with pytest.raises(ImportError) as info:
        cc.importExtra(name, "devices")
    assert type(info.value) is ImportError
    assert str(info.value) == (
        f"_zuclasscheck needs the module '{name}': install it with pip install 'zuvo[devices]'"
    )
    cause = info.value.__cause__
    assert isinstance(cause, ModuleNotFoundError) and cause.name == missing


def test_a_present_dependency_is_bound_as_a_global():
    assert cc.importExtra("json", "devices") is json
    assert cc.json is json


@pytest.mark.parametrize(
    "source, error, text",
    [
        # the dependency is there but lacks one of its own: the extra would not mend it
        ("import zuvo_absent_inner\n", ModuleNotFoundError, "No module named 'zuvo_absent_inner'"),
        ("raise RuntimeError('no device driver')\n", RuntimeError, "no device driver"),
    ],
)
def test_a_dependency_that_fails_otherwise_reports_its_own_error(tmp_path, monkeypatch, source, error, text):
    (tmp_path / "zuvo_failing_dependency.py").write_text(source)
    monkeypatch.syspath_prepend(str(tmp_path))
    with pytest.raises(error) as info:
        cc.importExtra("zuvo_failing_dependency", "devices")
    assert type(info.value) is error and str(info.value) == text
