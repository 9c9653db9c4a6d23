/*
 * Keeps the style stacks: for each main group (`config`, `font`, `bind`) and each key, a list of
 * (owner tag, value) pairs whose last pair holds the value in force. Pairs are pushed on top and
 * popped by owner; `mainKey` finds a key's group, and `topValues` snapshots every top value. A
 * `StackCache` read when a render starts keeps the three groups' lists by interned key, so lookups
 * compare pointers instead of indexing the dicts.
 */
#include "style_stacks.hpp"

#include "fast_calls.hpp"

namespace zuvo::html {

// Matches by identity only: a main name or key that is equal but not the same object is not found,
// and the caller falls back to the dicts.
PyObject* StackCache::find(const py::handle& main, const py::handle& key) const {
    for (const Group& g : groups)
        if (g.name.ptr() == main.ptr())
            for (const auto& [k, list] : g.keys)
                if (k.ptr() == key.ptr()) return list.ptr();
    return nullptr;
}

StackCache StackCache::read(const py::handle& parser) {
    StackCache c;
    c.stacks = parser.attr("stack"_k);
    py::object defaults = G("DEFAULT_STACK"_k);
    // Any shape other than exact dicts of exact lists with str keys gives an empty cache, so each
    // lookup then goes through the dicts instead.
    if (!PyDict_CheckExact(c.stacks.ptr()) || !PyDict_CheckExact(defaults.ptr())) return {};
    std::size_t at = 0;
    for (py::handle main : {"config"_k, "font"_k, "bind"_k}) {
        Group& g = c.groups[at++];
        g.name = py::reinterpret_borrow<py::object>(main);
        PyObject* have = PyDict_GetItemWithError(c.stacks.ptr(), main.ptr());
        PyObject* base = PyDict_GetItemWithError(defaults.ptr(), main.ptr());
        if (!have || !base || !PyDict_CheckExact(have) || !PyDict_CheckExact(base)) {
            PyErr_Clear();
            return {};
        }
        g.defaults = py::reinterpret_borrow<py::object>(base);
        Py_ssize_t pos = 0;
        PyObject *k, *unused;
        // The keys come from the defaults, in their order, so a key that the parser's stack has
        // but the defaults lack is never cached.
        while (PyDict_Next(base, &pos, &k, &unused)) {
            PyObject* list = PyDict_GetItemWithError(have, k);
            if (!list || !PyList_CheckExact(list) || !PyUnicode_CheckExact(k)) {
                PyErr_Clear();
                return {};
            }
            PyObject* name = Py_NewRef(k);
            // Interned, so keys interned elsewhere match it by pointer in `find`.
            PyUnicode_InternInPlace(&name);
            g.keys.emplace_back(py::reinterpret_steal<py::object>(name), py::reinterpret_borrow<py::object>(list));
        }
    }
    return c;
}

py::list stackOf(const StackSet& stacks, const py::handle& main, const py::handle& key) {
    if (stacks.cache.holds(stacks.all))
        if (PyObject* list = stacks.cache.find(main, key)) return py::reinterpret_borrow<py::list>(list);
    return item(item(stacks.all, main), key);
}

py::object topOf(const py::list& stack) {
    const Py_ssize_t n = PyList_GET_SIZE(stack.ptr());
    // An empty stack raises the same IndexError that indexing the list would.
    if (n == 0) {
        PyErr_SetString(PyExc_IndexError, "list index out of range");
        throw py::error_already_set();
    }
    return pairPart(PyList_GET_ITEM(stack.ptr(), n - 1), 1);
}

void push(const StackSet& stacks, const py::handle& main, const py::handle& key, const py::handle& tag,
          py::object value) {
    py::list stack = stackOf(stacks, main, key);
    // None repeats the current top: with `[("__DEFAULT__", 12)]`, pushing `b` without a value
    // appends `("b", 12)`, so `b` still has an entry of its own for its pop to remove.
    if (value.is_none()) value = topOf(stack);
    PyObject* pair = PyTuple_Pack(2, tag.ptr(), value.ptr());
    if (!pair) throw py::error_already_set();
    const int rc = PyList_Append(stack.ptr(), pair);
    Py_DECREF(pair);
    if (rc < 0) throw py::error_already_set();
}

namespace {

// The position of the topmost entry of `tag`, or -1.
Py_ssize_t topmostOf(const py::list& stack, const py::handle& tag) {
    for (Py_ssize_t i = PyList_GET_SIZE(stack.ptr()) - 1; i >= 0; --i) {
        py::object owner = pairPart(PyList_GET_ITEM(stack.ptr(), i), 0);
        // Owners are compared by equality, not identity, and the search runs from the top, so a
        // tag opened twice finds its latest entry first.
        const int same = PyObject_RichCompareBool(owner.ptr(), tag.ptr(), Py_EQ);
        if (same < 0) throw py::error_already_set();
        if (same) return i;
    }
    return -1;
}

}  // namespace

py::object indexOf(const py::list& stack, const py::handle& tag) {
    const Py_ssize_t at = topmostOf(stack, tag);
    return at < 0 ? py::object(py::none()) : py::object(py::int_(at));
}

py::object pop(const StackSet& stacks, const py::handle& main, const py::handle& key, const py::handle& tag) {
    py::list stack = stackOf(stacks, main, key);
    // With fewer than two entries nothing is removed, so no stack is ever emptied here.
    if (PyList_GET_SIZE(stack.ptr()) < 2) return py::none();
    const Py_ssize_t at = topmostOf(stack, tag);
    if (at < 0) return py::none();
    // The topmost entry of `tag` is removed even when others lie above it: popping `a` from `[(D,
    // black), (a, blue), (b, red)]` returns blue and leaves `[(D, black), (b, red)]`.
    py::object value = pairPart(PyList_GET_ITEM(stack.ptr(), at), 1);
    if (PySequence_DelItem(stack.ptr(), at) < 0) throw py::error_already_set();
    return value;
}

// Found among the values of the constant classes, in their order.
py::str mainKey(const py::handle& key) {
    // The three classes are searched in this order, through their own `__dict__` only, skipping
    // dunder names and non-str values; the first class with a value equal to `key` gives its
    // `KEY`.
    for (const char* cls : {"WCfg", "Fnt", "Bind"}) {
        py::dict members = G(zuvo::key(cls)).attr("__dict__"_k);
        for (auto item : members) {
            if (PyUnicode_Check(item.second.ptr()) && !item.first.attr("startswith"_k)("__").cast<bool>() &&
                item.second.equal(key))
                return py::str(py::object(G(zuvo::key(cls)).attr("KEY"_k)));
        }
    }
    PyErr_Format(PyExc_ValueError, "key %S doesn't exists", key.ptr());
    throw py::error_already_set();
}

py::dict topValues(const StackSet& stacks) {
    py::dict snap;
    auto set = [](const py::handle& d, const py::handle& k, const py::handle& v) {
        if (PyDict_SetItem(d.ptr(), k.ptr(), v.ptr()) < 0) throw py::error_already_set();
    };
    // A copy of the defaults' group has the keys in their order and room for
    // them: each value below replaces one in place.
    auto copyOf = [](const py::handle& group) {
        PyObject* copy = PyDict_Copy(group.ptr());
        if (!copy) throw py::error_already_set();
        return py::reinterpret_steal<py::dict>(copy);
    };
    if (stacks.cache.holds(stacks.all)) {
        for (const StackCache::Group& g : stacks.cache.groups) {
            py::dict group = copyOf(g.defaults);
            for (const auto& [k, list] : g.keys) set(group, k, topOf(py::reinterpret_borrow<py::list>(list)));
            set(snap, g.name, group);
        }
    } else {
        // Without the cache, each group's keys still come from `DEFAULT_STACK`, and each key's
        // value is the top of the parser's own list.
        py::object defaults = G("DEFAULT_STACK"_k);
        for (py::handle main : {"config"_k, "font"_k, "bind"_k}) {
            py::object have = item(stacks.all, main), keys = item(defaults, main);
            if (!PyDict_Check(keys.ptr())) keys = py::dict(keys);
            py::dict group = copyOf(keys);
            Py_ssize_t pos = 0;
            PyObject *k, *unused;
            while (PyDict_Next(keys.ptr(), &pos, &k, &unused)) set(group, k, topOf(item(have, k)));
            set(snap, main, group);
        }
    }
    // Shaped like the stacks, `{main: {key: top value}}`, with one entry for each key of the
    // defaults.
    return snap;
}

}  // namespace zuvo::html
