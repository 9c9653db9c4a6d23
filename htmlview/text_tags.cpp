#include "text_tags.hpp"

#include "fast_calls.hpp"
#include "tag_handlers.hpp"

#include <array>

namespace zuvo::html {

namespace {

// One font per distinct look, kept with the parser (`fonts`): a page of a
// thousand spans in a few styles makes a few fonts, and the tags of the last
// render keep theirs while the parser lives.
py::str fontFor(const py::dict& fonts, const py::handle& w, const py::handle& tkapp, const py::handle& values) {
    const std::array<py::handle, 6> keys = {"family"_k, "size"_k, "weight"_k, "slant"_k, "underline"_k, "overstrike"_k};
    std::array<py::object, 6> v;
    for (std::size_t i = 0; i < keys.size(); ++i) v[i] = item(values, keys[i]);
    PyObject* k = PyTuple_Pack(7, tkapp.ptr(), v[0].ptr(), v[1].ptr(), v[2].ptr(), v[3].ptr(), v[4].ptr(), v[5].ptr());
    if (!k) throw py::error_already_set();
    py::object fontKey = py::reinterpret_steal<py::object>(k);
    // Each entry holds the font's name beside the font: the name is asked
    // for once per tag, and a font's str() is a call into Python.
    PyObject* known = PyDict_GetItemWithError(fonts.ptr(), k);
    if (known && PyTuple_CheckExact(known) && PyTuple_GET_SIZE(known) == 2 &&
        PyUnicode_CheckExact(PyTuple_GET_ITEM(known, 0)))
        return py::reinterpret_borrow<py::str>(PyTuple_GET_ITEM(known, 0));
    if (PyErr_Occurred()) throw py::error_already_set();
    py::dict opts;
    opts["root"_k] = w;
    for (std::size_t i = 0; i < keys.size(); ++i) opts[keys[i]] = v[i];
    py::object f = G("font"_k).attr("Font"_k)(**opts);
    py::str name(f);
    fonts[fontKey] = py::make_tuple(name, f);
    return name;
}

// Tk frees a font or a colour when the last tag using it goes, and loads
// it again for the next tag that names it: a font through fontconfig, a
// colour with a round trip to the display. A widget that shows one page
// after another deletes all its tags in between, so a hidden canvas keeps
// one item for each font and colour of the last page until the next page
// has its tags: a page in the same styles finds them loaded. Only a cache:
// a keeper that cannot be made or written to leaves the page as it is.
void keepLoaded(const py::handle& self, const py::handle& w, const py::set& fonts, const py::set& colours) {
    py::object tkapp = w.attr("tk"_k);
    py::object call = tkapp.attr("call"_k);
    // A second try when the keeper went with the widget it was made in.
    for (int attempt = 0; attempt < 2; ++attempt) {
        py::object keeper = py::getattr(self, "_keeper"_k, py::none());
        if (keeper.is_none() || !py::object(keeper.attr("tk"_k)).is(tkapp) ||
            !truth(call("winfo"_k, "exists"_k, keeper.attr("_w"_k)))) {
            py::dict hidden;
            hidden["width"_k] = 0;
            hidden["height"_k] = 0;
            keeper = G("tk"_k).attr("Canvas"_k)(w, **hidden);
            self.attr("_keeper"_k) = keeper;
            self.attr("_kept"_k) = py::dict();
        }
        py::object kept = self.attr("_kept"_k), path = keeper.attr("_w"_k);
        py::dict now;
        auto hold = [&](const py::set& values, py::handle kind, py::handle option) {
            for (py::handle v : values) {
                py::tuple key = py::make_tuple(kind, v);
                PyObject* known = PyDict_Check(kept.ptr()) ? PyDict_GetItemWithError(kept.ptr(), key.ptr()) : nullptr;
                if (known) {
                    now[key] = py::reinterpret_borrow<py::object>(known);
                    continue;
                }
                if (PyErr_Occurred()) throw py::error_already_set();
                // A text item is placed by one point, a line by two.
                now[key] = kind.is("text"_k) ? call(path, "create"_k, kind, 0, 0, option, v)
                                             : call(path, "create"_k, kind, 0, 0, 0, 0, option, v);
            }
        };
        try {
            hold(fonts, "text"_k, "-font"_k);
            hold(colours, "line"_k, "-fill"_k);
            py::list gone;
            if (PyDict_Check(kept.ptr()))
                for (auto entry : py::reinterpret_borrow<py::dict>(kept))
                    if (!now.contains(entry.first)) gone.append(entry.second);
            if (!gone.empty()) call(path, "delete"_k, *gone);
            self.attr("_kept"_k) = now;
            return;
        } catch (py::error_already_set& e) {
            if (!e.matches(G("tk"_k).attr("TclError"_k))) throw;
            self.attr("_keeper"_k) = py::none();
        }
    }
}

// Configures each tag while it covers nothing (Tk then has no text to lay
// out again for the options, only once for the range), then gives the tag
// before it its range: a tag's range runs from its own name, the index of
// its snapshot, to the next tag's name, or to the end for the last. A range
// starts where the one before ends: Tk finds that end from the tag before
// by its few toggles, where a "line.column" index costs a walk over every
// character of a long paragraph's line up to the column. A tag before that
// covers nothing has no end to find: its name is used. Six words a tag, the
// ends being the neighbours' names: each word costs a Tcl object made from
// a Python one. Defined again at each render, so a page never runs a loop
// that someone else put under that name.
constexpr Py_ssize_t kTagWords = 6;
constexpr const char* kTagLoop = R"tcl(namespace eval ::zuvo::html {
    proc tags {w specs} {
        set before ""
        set previous ""
        foreach {name font background foreground justify tabs} $specs {
            $w tag configure $name -font $font -background $background -foreground $foreground \
                -justify $justify -tabs $tabs
            if {$previous ne "" && ($before eq "" || [catch {$w tag add $previous $before.last $name}])} {
                $w tag add $previous $previous $name
            }
            set before $previous
            set previous $name
        }
        if {$previous ne "" && ($before eq "" || [catch {$w tag add $previous $before.last end}])} {
            $w tag add $previous $previous end
        }
    }
})tcl";

}  // namespace

void applyAll(Render& r, const py::handle& self) {
    if (stripping(self)) rstripText(r, self);
    py::object w = widget(self);
    py::object tkapp = w.attr("tk"_k);
    TkCalls tk(w);
    py::object tags = self.attr("_w_tags"_k);
    py::list entries = py::list(call0(tags, "items"_k));
    py::object running = py::reinterpret_borrow<py::object>("end"_k);
    for (auto i = static_cast<py::ssize_t>(py::len(entries)) - 1; i >= 0; --i) {
        PyObject* entry = PyList_GET_ITEM(entries.ptr(), i);
        py::object start = pairPart(entry, 0), snap = pairPart(entry, 1);
        if (PyObject_SetItem(snap.ptr(), "start_index"_k.ptr(), start.ptr()) < 0 ||
            PyObject_SetItem(snap.ptr(), "end_index"_k.ptr(), running.ptr()) < 0)
            throw py::error_already_set();
        running = start;
    }
    py::list slots;
    self.attr("hlink_slots"_k) = slots;
    py::object fontsKept = py::getattr(self, "_fonts"_k, py::none());
    if (!PyDict_Check(fontsKept.ptr())) {
        fontsKept = py::dict();
        self.attr("_fonts"_k) = fontsKept;
    }
    py::dict fonts = fontsKept;
    py::set fontsUsed, coloursUsed;
    // The options and range of every tag, in order, for one Tcl loop: a
    // call into Tcl per tag costs more than the tag itself (the arguments
    // made into Tcl objects and freed, the interpreter's lock taken).
    const Py_ssize_t count = PyList_GET_SIZE(entries.ptr());
    py::list specs(count * kTagWords);
    for (Py_ssize_t i = 0; i < count; ++i) {
        PyObject* e = PyList_GET_ITEM(entries.ptr(), i);
        py::object name = pairPart(e, 0), snap = pairPart(e, 1);
        py::object config = item(snap, "config"_k);
        py::str f = fontFor(fonts, w, tkapp, item(snap, "font"_k));
        py::object background = item(config, "background"_k), foreground = item(config, "foreground"_k);
        fontsUsed.add(f);
        for (const py::object& c : {background, foreground})
            if (PyUnicode_Check(c.ptr()) && PyUnicode_GetLength(c.ptr()) > 0) coloursUsed.add(c);
        const py::object words[kTagWords] = {
            name, f, background, foreground, item(config, "justify"_k), item(config, "tabs"_k)};
        for (Py_ssize_t k = 0; k < kTagWords; ++k)
            PyList_SET_ITEM(specs.ptr(), i * kTagWords + k, py::object(words[k]).release().ptr());
    }
    if (count) {
        tkapp.attr("eval"_k)(kTagLoop);
        tkapp.attr("call"_k)("::zuvo::html::tags"_k, tk.path, specs);
    }
    for (Py_ssize_t i = 0; i < count; ++i) {
        PyObject* e = PyList_GET_ITEM(entries.ptr(), i);
        py::object name = pairPart(e, 0), snap = pairPart(e, 1);
        py::object link = item(item(snap, "bind"_k), "link"_k);
        if (truth(link)) {
            py::object slot = G("HLinkSlot"_k)(w, name, link);
            slots.append(slot);
            w.attr("tag_bind"_k)(name, "<Button-1>", slot.attr("call"_k));
            w.attr("tag_bind"_k)(name, "<Leave>", slot.attr("leave"_k));
            w.attr("tag_bind"_k)(name, "<Enter>", slot.attr("enter"_k));
        }
    }
    keepLoaded(self, w, fontsUsed, coloursUsed);
}

}  // namespace zuvo::html
