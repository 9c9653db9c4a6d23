// The style stacks of a render: for each style key the (owning tag, value)
// pairs pushed by the open elements, in `parser.stack[main][key]`. The
// handlers touch them a dozen times per element: they go through the C API
// here, with the interned keys, as plain `stack[main][key]` lookups would.
#pragma once

#include "htmlview.hpp"

#include <array>
#include <utility>
#include <vector>

namespace zuvo::html {

// The style stacks of a render of the package's own parser, read once when
// it starts: its handlers reach them a dozen times per element, and between
// them only the base parser's tokenizer runs, which leaves them alone. Used
// while the parser's `stack` is the dict they were read from; the lists are
// the stacks' own, so every push and pop lands where a lookup would.
struct StackCache {
    struct Group {
        py::object name, defaults;                            // main key; DEFAULT_STACK's group
        std::vector<std::pair<py::object, py::object>> keys;  // style key (interned), its stack
    };
    py::object stacks;
    std::array<Group, 3> groups;

    bool holds(const py::handle& all) const { return stacks && stacks.ptr() == all.ptr(); }
    // The stack of an interned main and style key, or null.
    PyObject* find(const py::handle& main, const py::handle& key) const;
    // Empty when the stacks are not the plain dicts and lists a render makes.
    static StackCache read(const py::handle& parser);
};

// The parser's stacks, looked up once for the several pushes or pops of one
// element.
struct StackSet {
    py::object all;
    const StackCache& cache;
    StackSet(const StackCache& cache, const py::handle& parser) : all(parser.attr("stack"_k)), cache(cache) {}
};

py::list stackOf(const StackSet& stacks, const py::handle& main, const py::handle& key);
// The value of the top entry.
py::object topOf(const py::list& stack);
// Pushes (tag, value); no value repeats the top one.
void push(const StackSet& stacks, const py::handle& main, const py::handle& key, const py::handle& tag,
          py::object value = py::none());
// The position of the topmost entry of `tag`, or None.
py::object indexOf(const py::list& stack, const py::handle& tag);
// Removes the topmost entry of `tag` and returns its value; None when there
// is none, or only the bottom entry.
py::object pop(const StackSet& stacks, const py::handle& main, const py::handle& key, const py::handle& tag);
// The main key of a style key.
py::str mainKey(const py::handle& key);
// The top value of every stack, grouped and ordered as DEFAULT_STACK.
py::dict topValues(const StackSet& stacks);

}  // namespace zuvo::html
