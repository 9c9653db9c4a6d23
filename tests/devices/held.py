"""A command held half-way on purpose, so that a test can send a second
command from another thread while the first provably is under way: no
timing, only events."""
import threading


class Held:
    """`here()`, called by a stand-in the first command goes through, holds
    that first call until `go` is set; `entered` tells that it is held."""

    def __init__(self):
        self.entered, self.go = threading.Event(), threading.Event()
        self.outcome = []

    def here(self):
        if not self.entered.is_set():
            self.entered.set()
            self.go.wait(30)

    def on_thread(self, command, *args):
        """`command(*args)` on a thread of its own; the thread, once the call
        is held."""
        first = threading.Thread(target=command, args=args)
        first.start()
        assert self.entered.wait(10)
        return first

    def meanwhile(self, command, *args):
        """Sends `command(*args)` from a thread of its own once a call is
        held, then lets that call go; what the command returned or raised
        goes to `outcome`. The thread."""

        def send():
            try:
                if self.entered.wait(10):
                    self.outcome.append(command(*args))
            except BaseException as e:  # noqa: B036  (shown by the test)
                self.outcome.append(e)
            finally:
                self.go.set()

        second = threading.Thread(target=send)
        second.start()
        return second


def holding(cls, held):
    """A subclass of `cls` whose construction passes `held` first."""

    class Held(cls):
        def __init__(self, *args):
            held.here()
            super().__init__(*args)

    return Held
