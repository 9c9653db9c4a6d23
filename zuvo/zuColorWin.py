"""Colours of zuvo's text windows.

`colorText(mTxt)` gives a Tk text widget the colours the designer's text
dialogs edit in; the widget stays an ordinary text widget.
"""

BACKGROUND = "#fdfdf6"
FOREGROUND = "#102030"
CURSOR = "#003355"
SELECTION = "#00aacc"


def colorText(mTxt):
    """Colours the text area `mTxt` (a tkinter Text) for editing."""
    mTxt.configure(bg=BACKGROUND, fg=FOREGROUND, insertbackground=CURSOR, selectbackground=SELECTION,
                   selectforeground="#ffffff")
