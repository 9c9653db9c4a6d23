"""A command held half-way on purpose, so that a test can send a second
command from another thread while the first provably is under way: no
timing, only events."""
import threading
import time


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


    def meanwhile_in_turn(self, *commands):
        """Once a call is held, runs each of `commands` (callables without
        arguments) on a thread of its own, one after another, then lets the
        held call go; what each returned or raised goes to `outcome`. The
        thread that sends them."""

        def send():
            try:
                if self.entered.wait(10):
                    for command in commands:
                        one = threading.Thread(target=self._record, args=(command,))
                        one.start()
                        one.join(30)
            finally:
                self.go.set()

        sender = threading.Thread(target=send)
        sender.start()
        return sender

    def _record(self, command):
        try:
            self.outcome.append(command())
        except BaseException as e:  # noqa: B036  (shown by the test)
            self.outcome.append(e)


def commands_from_threads(win, command, values, threads=4):
    """Sends `command(v)` for every v of `values` from each of `threads`
    threads (each starting at another place in the list) while `win` runs
    its main loop, which a command from another thread needs for its Tk
    calls; what the commands raised."""
    errors = []

    def send(k):
        try:
            for v in values[k:] + values[:k]:
                command(v)
        except Exception as e:
            errors.append(e)

    senders = [threading.Thread(target=send, args=(k,)) for k in range(threads)]

    def end_when_sent():
        if any(t.is_alive() for t in senders):
            win.after(5, end_when_sent)
        else:
            win.quit()

    for t in senders:
        t.start()
    win.after(5, end_when_sent)
    win.mainloop()
    return errors


def commands_until_closed(win, command, values, threads=4, before_close=40):
    """Sends `command(v)` for the values in turn from each of `threads`
    threads while `win` runs its main loop; once they have sent
    `before_close` commands, a timer's tick destroys `win` and ends the loop
    with it, as a root window's destroy does, and the threads send nothing
    new. Returns what the commands raised and whether every thread came back
    within 2 s of the loop's end."""
    errors, sent, close = [], [0], threading.Event()

    def send(k):
        i = k
        while not close.is_set():
            try:
                command(values[i % len(values)])
            except Exception as e:  # noqa: BLE001  (shown by the test)
                errors.append(e)
            sent[0] += 1
            i += 1

    senders = [threading.Thread(target=send, args=(k,)) for k in range(threads)]
    root = win._root()

    def close_when_busy():
        if sent[0] < before_close:
            root.after(2, close_when_busy)
            return
        close.set()
        win.destroy()
        win.quit()

    for t in senders:
        t.start()
    root.after(2, close_when_busy)
    win.mainloop()
    end = time.monotonic() + 2
    for t in senders:
        t.join(max(0.0, end - time.monotonic()))
    return errors, not any(t.is_alive() for t in senders)


def left_in_tcl(tk, names):
    """Which of the Tcl commands `names` still exist or have a timer
    pending."""
    timers = [tk.splitlist(tk.call("after", "info", i))[0] for i in tk.splitlist(tk.call("after", "info"))]
    return [n for n in names if tk.call("info", "commands", n) or any(n in str(t) for t in timers)]


class Counted:
    """How many of something are open at once: `opened()` and `closed()`
    from any thread; `now`, `most` and `total`."""

    def __init__(self):
        self.lock = threading.Lock()
        self.now = self.most = self.total = 0

    def opened(self):
        with self.lock:
            self.now += 1
            self.total += 1
            self.most = max(self.most, self.now)

    def closed(self):
        with self.lock:
            self.now -= 1


def watching_waits(cls, looked):
    """A subclass of the worker class `cls` that sets `looked` when a thread
    of that class asks whether one of its workers has ended, or waits for
    it: how a new worker shows that it waits for the one before it."""

    class Watched(cls):
        def _looked_at(self):
            if isinstance(threading.current_thread(), cls):
                looked.set()

        def is_alive(self):
            self._looked_at()
            return super().is_alive()

        def join(self, timeout=None):
            self._looked_at()
            return super().join(timeout)

    return Watched


def holding(cls, held):
    """A subclass of `cls` whose construction passes `held` first."""

    class Held(cls):
        def __init__(self, *args):
            held.here()
            super().__init__(*args)

    return Held
