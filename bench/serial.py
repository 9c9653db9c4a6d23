"""The serial block's reader against the same reading written in Python with
pySerial and numpy by a careful hand: everything pending read at once,
parsed by numpy in one call and each channel's ring moved once per tick,
in one run.

- one tick: the eight buffers of 4096 filled from 100 and 1000 pending
  lines (or frames) of eight channels, from a stand-in port that holds them
  (so the port costs nothing here and the row is the reading itself);
- live stream: a board emulator on a pseudo-terminal streams eight
  channels at 10,000 samples a second for a second into a reader polling
  every 100 ms (as the designer makes the block: ZuArduino(100,4096)): the
  board's backlog (samples due that the port has not taken) during the
  second half of the stream and at its end, and the time from the end until
  the last sample is delivered;
- live burst: samples written as fast as the pseudo-terminal takes them,
  samples per second per channel until the last one is delivered.

Both read what is pending in one call per buffer the driver reports; the
Python reader then pays numpy's text parse (`np.fromstring`) and the
allocation of eight new rings, the block parses and moves the rings in C++.

Run: .venv/bin/python -m bench.serial"""
import io
import struct
import threading
import time

import numpy as np

from bench.timing import compare, header, line
from tests.devices.board import Board, value
from zuvo import zuvoSerial as ser

MLEN, CH = 4096, 8
RATE, SECONDS, MSEC = 10000, 1.0, 100
BURST = {"zuvo": 200000, "python": 200000}  # about a second's worth or more for each reader
DRAIN_MOST = 2.0  # seconds a reader is given to catch up once a stream has ended


class StandInPort:
    """Holds the bytes of one tick; both readers take them through it. Like
    a terminal driver it reports at most a buffer of 4095 bytes waiting."""

    def load(self, data):
        self.buf, self.left = io.BytesIO(data), len(data)

    @property
    def in_waiting(self):
        return min(self.left, 4095)

    def inWaiting(self):
        return min(self.left, 4095)

    def read(self, n):
        data = self.buf.read(n)
        self.left -= len(data)
        return data

    def readline(self):
        data = self.buf.readline()
        self.left -= len(data)
        return data


class CarefulReader:
    """The tick as a careful script writes it with pySerial and numpy: all
    the pending bytes read at once (a `read(in_waiting)` for each buffer
    the driver reports), an unfinished line or frame kept for the next
    tick, the batch parsed by numpy in one call, and each channel's ring
    moved once per tick into a new array (a consumer's array never
    changes)."""

    NUMERALS = b"0123456789 \r\n"

    def __init__(self, port, mLen=MLEN):
        self.port, self.mLen = port, mLen
        self.ch = [np.zeros(mLen, dtype=np.int64) for _ in range(8)]
        self.mode, self.CH, self.back = 0, CH, ""
        self.callBack = []
        self.st = 0
        self.rest = b""

    def tick(self):
        dev = self.port
        chunks = [self.rest]
        while (waiting := dev.in_waiting) > 0:
            chunks.append(dev.read(waiting))
        if len(chunks) == 1:
            return
        data = b"".join(chunks)
        if self.mode == 0:
            end = data.rfind(b"\n") + 1
            data, self.rest = data[:end], data[end:]
            columns = self.lines(data)
        else:
            size = 2 * self.CH
            end = len(data) - len(data) % size
            data, self.rest = data[:end], data[end:]
            columns = np.frombuffer(data, dtype="<u2").reshape(-1, self.CH).T[:8]
        mLen = self.mLen
        for k, column in enumerate(columns):
            if len(column):
                self.ch[k] = np.concatenate((self.ch[k][len(column):], column[-mLen:]))
        for fun in self.callBack:
            fun(*self.ch)

    def lines(self, data):
        """The values of whole lines, a sequence per channel. Lines of CH
        numbers alone (a board sends nothing else while it streams) are
        parsed in one numpy call; otherwise line by line, a line that does
        not begin with a digit being a reply."""
        count = data.count(b"\n")
        if not data.translate(None, self.NUMERALS):
            values = np.fromstring(data, dtype=np.int64, sep=" ")
            if values.size == count * self.CH:
                return values.reshape(count, self.CH).T[:8]
        columns = [[] for _ in range(8)]
        for text in data.splitlines():
            if text[:1].isdigit():
                for k, field in enumerate(text.split(b" ")[:8]):
                    columns[k].append(int(field))
            else:
                self.back = text.decode("utf-8", "replace")
        return [np.array(c, dtype=np.int64) for c in columns]

    def run(self, msec):
        while self.st == 0:
            time.sleep(msec / 1000)
            self.tick()


def stream_bytes(n, binary):
    rows = [[value(i, k) for k in range(1, CH + 1)] for i in range(n)]
    if binary:
        return b"".join(struct.pack("<" + "H" * CH, *r) for r in rows)
    return b"".join((" ".join(map(str, r)) + "\r\n").encode() for r in rows)


def tick_rows():
    header(f"one tick: pending input into eight buffers of {MLEN} (stand-in port)")
    for binary in (False, True):
        for n in (100, 1000):
            data = stream_bytes(n, binary)
            ours_port, peer_port = StandInPort(), StandInPort()
            block = ser.ZuArduino(MSEC, MLEN)
            block.mDevice, block.mST = ours_port, 1
            if binary:
                block.mOrder, block.CH = 2, CH
            peer = CarefulReader(peer_port)
            peer.mode = 2 if binary else 0

            def ours():
                ours_port.load(data)
                block.timeIntervalEvent()
                return [getattr(block, f"mCH{k}") for k in range(1, 9)]

            def python():
                peer_port.load(data)
                peer.tick()
                return list(peer.ch)

            kind = "frames" if binary else "lines"
            line(f"{n} {kind}, 8 channels vs read + numpy", n, compare(ours, python, tol=0))


class Reader:
    """A connected reader of either kind on the board's port, counting its
    deliveries by the newest sample of channel 1."""

    def __init__(self, kind, board, binary):
        self.kind, self.deliveries = kind, []
        newest = lambda *buffers: self.deliveries.append(int(buffers[0][-1]))  # noqa: E731
        if kind == "zuvo":
            self.block = ser.ZuArduino(MSEC, MLEN)
            self.block.addCallBack(newest)
            assert self.block.openCOM(board.port, 115200) == "Conn..."
            self.port = self.block.mDevice
            if binary:
                self.block.mOrder, self.block.CH = 2, CH
        else:
            import serial

            self.port = serial.Serial(board.port, 115200, timeout=1)
            self.peer = CarefulReader(self.port)
            self.peer.mode = 2 if binary else 0
            self.peer.callBack.append(newest)
            self.worker = threading.Thread(target=self.peer.run, args=(MSEC,))
            self.worker.start()

    def command(self, text):
        if self.kind == "zuvo":
            self.block.ADCMD(text)
        else:
            self.port.write(text.encode())

    def has(self, n):
        """Whether the n-th sample is in the buffers and nothing is pending."""
        return self.deliveries and self.deliveries[-1] == value(n - 1, 1) and self.port.in_waiting == 0

    def close(self, n):
        """Ends the connection; whether the last 4096 samples of two channels
        are exactly the board's."""
        if self.kind == "zuvo":
            self.block.closeCOM()
            buffers = [self.block.mCH1, self.block.mCH8]
        else:
            self.peer.st = 1
            self.worker.join()
            self.port.close()
            buffers = [self.peer.ch[0], self.peer.ch[7]]
        m = min(n, MLEN)
        expected = [np.array([value(i, k) for i in range(n - m, n)]) for k in (1, 8)]
        return all(np.array_equal(b[MLEN - m:], e) for b, e in zip(buffers, expected))


def stream(kind, binary):
    """The board streams at RATE for SECONDS: its backlog (samples due that
    it could not send yet), the largest in the second half of the stream and
    the one at its end; the time from then until the last sample is
    delivered; the deliveries; whether the buffers are exact."""
    with Board() as board:
        reader = Reader(kind, board, binary)
        reader.command(f"{'adcab' if binary else 'adca'},{CH},{RATE},{RATE // 100}\n")
        board.wait_for(board.streaming)
        backlog = []
        end = time.monotonic() + SECONDS
        while time.monotonic() < end:
            time.sleep(0.05)
            backlog.append(board.backlog())
        n = board.end_stream()
        ended = time.monotonic()
        try:
            board.wait_for(lambda: reader.has(n), timeout=DRAIN_MOST)
        except TimeoutError:  # a reader this far behind is not waited for
            reader.close(n)
            return max(backlog[len(backlog) // 2:]), backlog[-1], None, len(reader.deliveries), None
        drain = time.monotonic() - ended
        return max(backlog[len(backlog) // 2:]), backlog[-1], drain, len(reader.deliveries), reader.close(n)


def burst(kind, binary, n):
    """n samples written as fast as the pseudo-terminal takes them: samples
    per second per channel until the last one is delivered."""
    with Board() as board:
        reader = Reader(kind, board, binary)
        data = stream_bytes(n, binary)
        t0 = time.monotonic()
        board.send(data)
        board.wait_for(lambda: reader.has(n), timeout=120)
        rate = n / (time.monotonic() - t0)
        return rate, len(reader.deliveries), reader.close(n)


READERS = (("zuvo", "ZuArduino"), ("python", "Python: read(in_waiting) + numpy"))


def live_rows():
    print(f"-- live: board emulator on a pseudo-terminal, 8 channels, ticks every {MSEC} ms, buffers of {MLEN}")
    print(f"{'stream of ' + f'{RATE:,}/s for {SECONDS:g} s':<28}{'reader':<34}{'backlog max/end':>16}"
          f"{'drain ms':>10}{'deliveries':>11}  buffers")
    for binary in (False, True):
        for kind, name in READERS:
            most, last, drain, calls, exact = stream(kind, binary)
            what = "binary frames (adcab)" if binary else "text lines (adca)"
            drained = f"{drain * 1e3:.0f}" if drain is not None else f"> {DRAIN_MOST * 1e3:.0f}"
            verdict = "exact" if exact else "-" if exact is None else "WRONG"
            print(f"{what:<28}{name:<34}{f'{most}/{last}':>16}{drained:>10}{calls:>11}  {verdict}")
    print(f"{'burst, as fast as taken':<28}{'reader':<34}{'samples':>16}{'/s/ch':>10}{'deliveries':>11}  buffers")
    for binary in (False, True):
        for kind, name in READERS:
            n = BURST[kind]
            rate, calls, exact = burst(kind, binary, n)
            what = "binary frames" if binary else "text lines"
            print(f"{what:<28}{name:<34}{n:>16}{rate:>10,.0f}{calls:>11}  {'exact' if exact else 'WRONG'}")
    print(f"(target: {RATE:,} samples/s per channel with no growing backlog: between two ticks the board holds "
          f"back no more than about a tick's worth, {RATE * MSEC // 1000:,} samples (a pseudo-terminal takes "
          f"about 22 KB, a tick's worth of text lines is 41 KB), no more at the end than in the middle, and the "
          f"last sample is delivered within a tick of the stream's end)")


def run():
    tick_rows()
    live_rows()


if __name__ == "__main__":
    run()
