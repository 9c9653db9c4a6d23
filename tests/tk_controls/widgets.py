"""What the control tests read off the Tk widgets."""
import os
import tkinter as tk

import zuvo.zuvoControlls as zu

ICON = os.path.dirname(zu.__file__) + "/imgs/a1.png"


def placed(widget):
    info = widget.place_info()
    return tuple(int(info[k]) for k in ("x", "y", "width", "height"))


def main_widget(ctrl):
    return ctrl.ax[0] if isinstance(ctrl.ax, list) else ctrl.ax


def shown(ctrl):
    ax = ctrl.ax
    if isinstance(ax, tk.Label):
        return ax.cget("text")
    if isinstance(ax, tk.Listbox):
        return ax.get(ax.curselection())
    if isinstance(ax, tk.Text):
        return ax.get("1.0", "end-1c")
    return ax.get()


def recorder(log, name):
    return lambda value: log.append((name, value))
