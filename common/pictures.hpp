// Pictures as the picture displays of both toolkits take them, free of any
// toolkit: what a display is given becomes a Pillow image (or is refused)
// and is scaled before anything is stored, so a picture that cannot be
// read, decoded or scaled leaves the display, its held picture and its
// later resizes as they were. Pillow is the module global `Image`
// (PIL.Image) and numpy the global `np` of the calling module.
#pragma once

#include "control_frame.hpp"
#include "handoff.hpp"
#include "pyfunc.hpp"

namespace zuvo::pictures {

// A Pillow image from `data`: an array of exactly numpy's ndarray type goes
// through Image.fromarray (Pillow picks the mode; channels are not
// reordered), a Pillow image is taken as it is; anything else is refused
// (TypeError), and so is an array Pillow has no mode for (in the class
// Pillow raises: TypeError for its element type, IndexError and
// ValueError for its shape).
py::object picture(const py::handle& data, const char* name);
// What picture refuses, checked alone without converting the array: the
// check a worker runs.
void requirePicture(const py::handle& data, const char* name);

// A Pillow picture opened from a file is read when it is first converted:
// one whose file cannot be read whole (cut short, say) would fail there,
// in the GUI. It is read here (Pillow's load() decides), so in the worker
// that sends it, and once: a loaded picture stays loaded, and its display
// converts it without reading again. Refused in the class Pillow raised
// (an OSError) and ValueError at once.
void requireLoaded(const py::handle& pic, const char* name);

// Image.fromarray(data) of anything that offers the array interface; other
// objects and arrays Pillow has no mode for are refused as by picture.
py::object fromArray(const py::handle& data, const char* name);
// What fromArray refuses, checked alone; a numpy array is judged without
// converting it.
void requirePixelArray(const py::handle& data, const char* name);

// The picture file at `path` (a text, bytes or a path object), opened and
// decoded: a file that is missing, no picture or broken is refused here,
// in the class reading it raised (an OSError) and ValueError at once, not
// at the first scaling. An object with a read method is read as an open
// file, as Pillow reads it.
py::object openFile(const py::handle& path, const char* name);
// What openFile refuses by the value alone: anything that is no path and
// no open file, an empty path (AttributeError and TypeError, as Pillow's
// missing read method), and a path with a null character or a character
// the file system's encoding cannot write, a lone surrogate (ValueError).
// Whether the file is there is told by reading it, on the thread that
// shows it: the disk is looked at once, when the picture is read.
void requirePicturePath(const py::handle& path, const char* name);

// Refuses (ValueError: `name` must be a picture in a mode `shownBy` can
// show) a Pillow picture whose pixels `convert` cannot bring into a mode
// the toolkit shows. Judged on one pixel of the picture's mode, made by
// Pillow's module `Image`: so in a worker, at no cost of the picture's
// size, before anything is shown.
void requireConvertible(const py::handle& pic, const char* name, const char* shownBy, const py::object& Image,
                        void (*convert)(const py::object& pixel));

// The checks of a picture grid's ports, as their bodies make them: the cell
// first (gridCell, which reads the grid's count KK, fixed when the grid is
// made), then the data by `check`. With `cell` below 0 the cell is the
// port's first value k, else the port's own.
template <void (*check)(const py::handle&, const char*), int cell = -1>
void checkCellPort(const Args& bound) {
    constexpr std::size_t data = cell < 0 ? 2 : 1;
    if (bound.size() <= data) return;
    gridCell(bound[0], cell < 0 ? py::object(bound[1]) : py::object(py::int_(cell)));
    check(bound[data], "data");
}

// A picture shown in a cell replaces all that earlier calls showed and
// kept there, and nothing of the other cells: the call of a numbered port
// (cell `cell`) replaces its own waiting calls and those of the ports that
// name their cell k, where k is its cell; a call of those (cell < 0), the
// waiting calls of those with its own k.
template <int cell>
bool sameCell(const Args& waiting, const Args& bound) {
    if constexpr (cell >= 0) return waiting.size() == 2 || (waiting.size() == 3 && partNumber(waiting[1]) == cell);
    const long long k = partNumber(bound[1]);
    return k >= 0 && waiting.size() == 3 && partNumber(waiting[1]) == k;
}

template <bool (*shows)(const py::handle&), std::size_t at>
bool showsAt(const Args& bound) {
    return bound.size() > at && shows(bound[at]);
}

// The picture grid's input ports, the same on both toolkits: the numbered
// ports and setValueImageK take a picture that `picture` checks,
// setValueImgArrayK an array that `array` checks; every call of the ports
// that name their cell is kept. A call on the GUI thread replaces the
// waiting calls of its cell, where a picture payload shows in it whatever
// it is (`shows`, null), or where `shows(data)` holds.
template <void (*picture)(const py::handle&, const char*), void (*array)(const py::handle&, const char*),
          bool (*shows)(const py::handle&) = nullptr>
void gridInputPorts(const py::object& cls) {
    inputPorts(cls, {{"setValueImage", Pending::Newest, &checkCellPort<picture, 0>},
                     {"setValueImage1", Pending::Newest, &checkCellPort<picture, 1>},
                     {"setValueImage2", Pending::Newest, &checkCellPort<picture, 2>},
                     {"setValueImage3", Pending::Newest, &checkCellPort<picture, 3>},
                     {"setValueImageK", Pending::Every, &checkCellPort<picture>},
                     {"setValueImgArrayK", Pending::Every, &checkCellPort<array>}});
    ReplacesWhen numbered = nullptr, named = nullptr;
    if constexpr (shows != nullptr) {
        numbered = &showsAt<shows, 1>;
        named = &showsAt<shows, 2>;
    }
    replacesCalls(cls, "setValueImage", {"setValueImage", "setValueImageK", "setValueImgArrayK"}, numbered,
                  &sameCell<0>);
    replacesCalls(cls, "setValueImage1", {"setValueImage1", "setValueImageK", "setValueImgArrayK"}, numbered,
                  &sameCell<1>);
    replacesCalls(cls, "setValueImage2", {"setValueImage2", "setValueImageK", "setValueImgArrayK"}, numbered,
                  &sameCell<2>);
    replacesCalls(cls, "setValueImage3", {"setValueImage3", "setValueImageK", "setValueImgArrayK"}, numbered,
                  &sameCell<3>);
    replacesCalls(cls, "setValueImageK", {"setValueImageK", "setValueImgArrayK"}, named, &sameCell<-1>);
    replacesCalls(cls, "setValueImgArrayK", {"setValueImageK", "setValueImgArrayK"}, nullptr, &sameCell<-1>);
}

// pic scaled to w x h (Lanczos, or Pillow's default filter), or None when
// the display has no area to show it in.
py::object scaled(const py::object& pic, const py::int_& w, const py::int_& h, bool lanczos);

}  // namespace zuvo::pictures
