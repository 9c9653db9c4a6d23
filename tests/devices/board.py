"""A microcontroller board on a pseudo-terminal pair, for the serial block's
tests and benchmark.

The block opens `board.port` (the slave side, a name pySerial takes like any
port); the board reads commands and writes on the master side from a thread
of its own. It speaks the block's wire protocol:

    adc,CH,Fs        text stream: a line of CH values (single spaces,
                     "\\r\\n" at the end), Fs lines a second
    adcb,CH,Fs       binary stream: frames of CH unsigned 16-bit values,
                     least significant byte first, Fs frames a second
    adca,CH,Fs,N     the text stream, sent N lines at a time (a board that
                     acquires a block and then sends it)
    adcab,CH,Fs,N    the binary stream, N frames at a time
    ada,CH,Fs,N      one block of N text lines, then nothing
    a blank line     stops the stream (what ADStop sends first); the line
                     after it is the stop text and gets no answer
    h...             help: several lines
    anything else    one reply line, "re:" and the command

Commands end with a line feed (a carriage return before it is ignored).
Sample i of channel k (1 to 8) is `value(i, k)`: a counter modulo 4096 for
each channel, so a reader that loses or repeats a sample breaks the step of
one between neighbours. `send(data)` writes any bytes as they are.
"""
import os
import select
import threading
import time
import tty

PERIOD = 4096  # the sample counter runs modulo this
HELP = b"commands:\r\nadc,ch,fs adcb,ch,fs adca,ch,fs,n adcab,ch,fs,n ada,ch,fs,n\r\nstop: blank line\r\n"
MOST_QUEUED = 1 << 20  # a board whose port nobody reads stops making samples


def value(i, k):
    return (i + 512 * (k - 1)) % PERIOD


class _Stream:
    """Samples due at a steady rate, as one long period of lines or frames."""

    _tables = {}

    def __init__(self, binary, ch, fs, chunk, limit):
        self.binary, self.ch, self.fs, self.chunk, self.limit = binary, ch, fs, max(1, chunk), limit
        self.start = time.monotonic()
        self.sent = 0
        self.table, self.ends = self._table(binary, ch)

    @classmethod
    def _table(cls, binary, ch):
        key = (binary, ch)
        if key not in cls._tables:
            if binary:
                units = [b"".join(value(i, k).to_bytes(2, "little") for k in range(1, ch + 1)) for i in range(PERIOD)]
            else:
                units = [(" ".join(str(value(i, k)) for k in range(1, ch + 1)) + "\r\n").encode()
                         for i in range(PERIOD)]
            ends, total = [0], 0
            for u in units:
                total += len(u)
                ends.append(total)
            table = b"".join(units)
            cls._tables[key] = (table + table, ends)  # doubled: a range that wraps is one slice
        return cls._tables[key]

    def due(self, now):
        n = int((now - self.start) * self.fs)
        if self.limit is not None:
            return min(n, self.limit)
        return n - n % self.chunk

    def take(self, now, most):
        """The bytes of the samples due now and not yet sent, at most `most` samples."""
        n = min(self.due(now), self.sent + most) - self.sent
        if n <= 0:
            return b""
        out = []
        while n > 0:
            a = self.sent % PERIOD
            m = min(n, PERIOD - a)
            out.append(self.table[self.ends[a]:self.ends[a + m] if a + m <= PERIOD else None])
            self.sent += m
            n -= m
        return b"".join(out)

    def done(self):
        return self.limit is not None and self.sent >= self.limit


class Board:
    def __init__(self, replies=None):
        self.master, self._slave = os.openpty()
        # The slave stays open here, so the pair outlives every close of the
        # port; raw, so nothing is echoed before the block opens it.
        tty.setraw(self._slave)
        os.set_blocking(self.master, False)
        self.port = os.ttyname(self._slave)
        self.replies = dict(replies or {})
        self.received = bytearray()  # every byte the block sent
        self.commands = []  # the command lines, line ends removed
        self._lock = threading.Lock()
        self._out = bytearray()
        self._line = bytearray()
        self._stream = None
        self._after_stop = False
        self._stop = False
        self._thread = threading.Thread(target=self._run, name="board", daemon=True)
        self._thread.start()

    # -- what a test sees and does ----------------------------------------
    def send(self, data):
        with self._lock:
            self._out += data

    def queued(self):
        """Bytes the board has made and the pseudo-terminal has not yet taken."""
        with self._lock:
            return len(self._out)

    def lines_behind(self):
        """Samples that are due and not yet made (the stream waits for its reader)."""
        s = self._stream
        return 0 if s is None else max(0, s.due(time.monotonic()) - s.sent)

    def streaming(self):
        return self._stream is not None

    def backlog(self):
        """Samples due that the pseudo-terminal has not yet taken: those not
        made yet, and those made and still queued here."""
        s = self._stream
        if s is None:
            return 0
        return self.lines_behind() + self.queued() * 2 * PERIOD // len(s.table)

    def end_stream(self):
        """Lets the stream end with the samples due now; their count."""
        s = self._stream
        s.limit = max(s.due(time.monotonic()), s.sent)
        return s.limit

    def wait_for(self, test, timeout=10.0):
        end = time.monotonic() + timeout
        while not test():
            if time.monotonic() > end:
                raise TimeoutError("the board waited in vain")
            time.sleep(0.002)

    def wait_command(self, count, timeout=10.0):
        self.wait_for(lambda: len(self.commands) >= count, timeout)
        return self.commands[count - 1]

    def close(self):
        self._stop = True
        self._thread.join(2)
        for fd in (self.master, self._slave):
            try:
                os.close(fd)
            except OSError:
                pass

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # -- the board's loop ---------------------------------------------------
    def _run(self):
        while not self._stop:
            busy = self._stream is not None or self._out
            want_write = [self.master] if self._out else []
            try:
                r, w, _ = select.select([self.master], want_write, [], 0.001 if busy else 0.02)
            except (OSError, ValueError):
                return
            if r:
                try:
                    data = os.read(self.master, 65536)
                except (BlockingIOError, InterruptedError):
                    data = b""
                except OSError:
                    return
                self._feed(data)
            self._produce()
            self._write()

    def _write(self):
        with self._lock:
            if not self._out:
                return
            try:
                n = os.write(self.master, self._out[:65536])
            except (BlockingIOError, InterruptedError):
                return
            except OSError:
                self._out.clear()
                return
            del self._out[:n]

    def _produce(self):
        s = self._stream
        if s is None:
            return
        with self._lock:
            room = MOST_QUEUED - len(self._out)
        if room <= 0:
            return
        data = s.take(time.monotonic(), max(1, room // max(1, len(s.table) // (2 * PERIOD))))
        if data:
            self.send(data)
        if s.done():
            self._stream = None

    def _feed(self, data):
        self.received += data
        self._line += data
        while b"\n" in self._line:
            raw, _, rest = self._line.partition(b"\n")
            self._line = bytearray(rest)
            self._command(raw.rstrip(b"\r").decode("utf-8", "replace"))

    def _command(self, line):
        try:
            self._answer(line)
        finally:
            self.commands.append(line)  # once the board has acted on it

    def _answer(self, line):
        if self._after_stop:
            self._after_stop = False
            return
        if line and not line.strip(" "):
            self._stream = None
            self._after_stop = True
            return
        word, *fields = line.split(",")
        kinds = {"adc": (False, 2), "adcb": (True, 2), "adca": (False, 3), "adcab": (True, 3), "ada": (False, 3)}
        if word in kinds:
            binary, need = kinds[word]
            try:
                ch, fs, *rest = (int(f) for f in fields[:need])
            except ValueError:
                self.send(f"error:{line}\r\n".encode())
                return
            n = rest[0] if rest else 1
            self._stream = _Stream(binary, max(1, ch), fs, n if word in ("adca", "adcab") else 1,
                                   n if word == "ada" else None)
        elif line.startswith("h"):
            self.send(HELP)
        elif line in self.replies:
            self.send(self.replies[line])
        else:
            self.send(f"re:{line}\r\n".encode())
