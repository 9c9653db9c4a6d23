"""Drive Tk widgets as a person would."""
import time


def pump(widget, ms=0):
    """Let Tk process pending events (and timers due within `ms`)."""
    end = time.monotonic() + ms / 1000
    widget.update()
    while time.monotonic() < end:
        time.sleep(0.005)
        widget.update()


def click(widget, x=5, y=5, button=1):
    """A real press and release of a mouse button on a Tk widget."""
    widget.event_generate(f"<ButtonPress-{button}>", x=x, y=y)
    widget.event_generate(f"<ButtonRelease-{button}>", x=x, y=y)
    widget.update()
