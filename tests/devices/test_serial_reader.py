"""The serial block's tick against a board on a pseudo-terminal: text lines,
binary frames, blocks and replies as they land in the channel buffers and
BackStr, what the consumers get and when, and a board that misbehaves.

Most tests run the ticks themselves (the worker sleeps a period they never
wait for), so that what one tick reads is known exactly; their commands
have no line end, so the board takes them for an unfinished line and stays
quiet while the test sends the input itself. The worker's own ticks are
tested with short periods against the board's streams."""
import os
import random
import subprocess
import sys
import threading
import time
import types

import numpy as np
import pytest

from tests.devices.board import PERIOD, value
from tests.devices.test_serial import ROOT, blocks, board, failed_threads, workers  # noqa: F401  (fixtures)
from tests.helpers import wait_until
from zuvo import zuvoSerial as ser


class Consumer:
    def __init__(self):
        self.calls = []  # (thread, the eight buffers)
        self.copies = []

    def __call__(self, *buffers):
        self.calls.append((threading.current_thread(), buffers))
        self.copies.append([b.copy() for b in buffers])

    def unchanged(self):
        """Every buffer handed out still holds what it held when handed out."""
        return all(np.array_equal(b, c) for (_, bs), cs in zip(self.calls, self.copies) for b, c in zip(bs, cs))


def pending(block, n, timeout=10.0):
    end = time.monotonic() + timeout
    while block.mDevice.in_waiting < n:
        assert time.monotonic() < end, "the bytes never arrived"
        time.sleep(0.001)


def tick_on(block, board, data=b""):
    """Sends `data` from the board, waits until the port has all of it, and
    runs one tick."""
    before = block.mDevice.in_waiting
    if data:
        board.send(data)
        pending(block, before + len(data))
    block.timeIntervalEvent()


@pytest.fixture
def block(blocks, board):
    """Connected, in the text stream, a consumer registered; ticks run by the test."""
    b = blocks(board, mLen=16)
    b.got = Consumer()
    b.addCallBack(b.got)
    return b


def channels(block):
    return [getattr(block, f"mCH{k}") for k in range(1, 9)]


# -- the text stream ------------------------------------------------------------

def test_two_lines_end_channels_one_and_two_in_one_delivery(block, board):
    before = channels(block)
    tick_on(block, board, b"10 20\r\n11 21\r\n")
    after = channels(block)
    assert list(block.mCH1[-3:]) == [0, 10, 11] and list(block.mCH2[-3:]) == [0, 20, 21]
    assert all(a is b for a, b in zip(after[2:], before[2:]))  # not rolled
    assert len(block.got.calls) == 1 and all(a is b for a, b in zip(block.got.calls[0][1], after))
    assert block.got.calls[0][0] is threading.current_thread()
    assert not before[0].any() and block.k0 == block.msec


@pytest.mark.parametrize("fields", [1, 2, 5, 8, 10])
def test_a_line_fills_as_many_channels_as_it_has_fields(block, board, fields):
    line = " ".join(str(100 * k + 7) for k in range(1, fields + 1)) + "\n"
    tick_on(block, board, line.encode())
    last = [int(c[-1]) for c in channels(block)]
    n = min(fields, 8)
    assert last == [100 * k + 7 for k in range(1, n + 1)] + [0] * (8 - n)


def test_sample_values_are_read_as_int_reads_them(block, board):
    lines = b"5 +3\r\n0012 1_000\r\n7\t \x0b9223372036854775807\r\n0 -9223372036854775808\n+1 2\n"
    tick_on(block, board, lines)
    assert list(block.mCH1[-4:]) == [5, 12, 7, 0]
    assert list(block.mCH2[-4:]) == [3, 1000, 2**63 - 1, -(2**63)]
    assert block.BackStr == "+1 2\n"  # a sample line begins with a digit


def expected_stream(lines, mLen):
    """The text stream read one line at a time, as the protocol reads it."""
    ch, back, samples = [[0] * mLen for _ in range(8)], "", 0
    for raw in lines:
        if raw[:1].isdigit():
            try:
                values = [int(f) for f in raw.decode("utf-8").split(" ")[:8]]
                if all(-(2**63) <= v < 2**63 for v in values):
                    for k, v in enumerate(values):
                        ch[k] = ch[k][1:] + [v]
                    samples += 1
                    continue
            except ValueError:
                pass
        back = raw.decode("utf-8", "replace")
    return ch, back, samples


def test_random_lines_are_read_as_the_protocol_reads_them(blocks, board):
    rng = random.Random(11)
    good = ["0", "7", "42", "-3", "+8", "1_0", "007", "\t5", "6\x0b", "\u0663", "9223372036854775807",
            "-9223372036854775808"]
    odd = ["", "_1", "1__2", "1_", "x", "\r", "\u00e9", "99999999999999999999", "-9223372036854775809", "4 "]
    lines = []
    for _ in range(400):
        fields = [rng.choice(good if rng.random() < 0.93 else odd) for _ in range(rng.randint(1, 10))]
        lines.append((rng.choice("0123456789x") + " ".join(fields) + rng.choice(["\n", "\r\n"])).encode())
    block = blocks(board, mLen=512)
    for i in range(0, len(lines), 40):
        tick_on(block, board, b"".join(lines[i:i + 40]))
    ch, back, samples = expected_stream(lines, 512)
    assert [list(c) for c in channels(block)] == ch and block.BackStr == back
    assert 100 < samples < 300  # sample lines, malformed ones and replies all came


def test_lines_that_are_no_samples_become_the_reply(block, board):
    before = channels(block)
    tick_on(block, board, b"ready\r\n")
    assert block.BackStr == "ready\r\n" and all(a is b for a, b in zip(channels(block), before))
    assert len(block.got.calls) == 1  # still delivered
    tick_on(block, board, b"-5 3\r\n4 4\r\n\r\n")
    assert block.BackStr == "\r\n" and list(block.mCH1[-2:]) == [0, 4]  # a negative first value is a reply


# A line that begins with a digit but is no line of integers: a board at its
# reset sends such lines. It never ends the worker and never gives samples.
MALFORMED = [
    b"10  20\r\n",  # two spaces
    b"10 20 \r\n",  # a space before the end of a short line
    b"10 2x\r\n",
    b"10 20\xff\r\n",  # not UTF-8
    b"1 99999999999999999999\n",  # beyond the buffers' integers
    b"1 2_\n",
]


@pytest.mark.parametrize("line", MALFORMED)
def test_malformed_sample_line_is_a_reply_in_the_stream_and_stores_nothing(block, board, failed_threads, line):
    tick_on(block, board, b"1 2\n" + line + b"3 4\n")
    assert list(block.mCH1[-3:]) == [0, 1, 3] and list(block.mCH2[-3:]) == [0, 2, 4]
    assert block.BackStr == line.decode("utf-8", "replace")
    assert len(block.got.calls) == 1 and failed_threads == []


@pytest.mark.parametrize("line", MALFORMED + [b"note\n", b"\xc3\xa9t\xc3\xa9\n"])
def test_malformed_or_text_line_is_skipped_in_a_block(blocks, board, line):
    block = blocks(board, mLen=8)
    block.ADCMD("ada,2,10,3")
    tick_on(block, board, b"1 2\n" + line + b"3 4\n")
    assert block.kk == 2 and list(block.mCH1[:3]) == [1, 3, 0] and block.BackStr == ""


def test_lines_with_other_scripts_are_read_as_the_interpreter_reads_them(block, board):
    # Arabic-Indic digits and a no-break space are what int() accepts too.
    tick_on(block, board, "7 \u0663\u0664\xa0\r\n8 \u00e9\r\n".encode())
    assert list(block.mCH1[-2:]) == [0, 7] and list(block.mCH2[-2:]) == [0, 34]
    assert block.BackStr == "8 \u00e9\r\n"


def test_a_line_split_between_ticks_is_read_whole(block, board):
    tick_on(block, board, b"5 6\r\n10 2")
    assert list(block.mCH2[-2:]) == [0, 6]
    tick_on(block, board, b"0\r\n")
    assert list(block.mCH1[-2:]) == [5, 10] and list(block.mCH2[-2:]) == [6, 20]


def test_a_line_left_unfinished_for_a_second_is_given_up(block, board):
    tick_on(block, board, b"10 2")
    time.sleep(1.05)
    block.timeIntervalEvent()  # the read time-out: the part is dropped, never stored as samples
    tick_on(block, board, b"5 6\r\n")
    assert list(block.mCH1[-2:]) == [0, 5] and list(block.mCH2[-2:]) == [0, 6]
    tick_on(block, board, b"error: ov")  # text the board did not finish: still a reply
    time.sleep(1.05)
    block.timeIntervalEvent()
    assert block.BackStr == "error: ov" and block.mCH1[-1] == 5


def test_clearBuffer_also_drops_the_kept_part_of_a_line(block, board):
    tick_on(block, board, b"10 2")
    block.clearBuffer()
    tick_on(block, board, b"5 6\r\n")
    assert list(block.mCH1[-2:]) == [0, 5] and block.BackStr == ""


def test_no_input_no_delivery(block, board):
    block.timeIntervalEvent()
    assert block.got.calls == [] and block.k0 == 0


def test_without_consumers_a_tick_only_fills_the_buffers(blocks, board):
    block = blocks(board, mLen=4)
    tick_on(block, board, b"1 2 3 4 5 6 7 8\n")
    assert [int(c[-1]) for c in channels(block)] == list(range(1, 9)) and block.k0 == block.msec


# -- the binary stream ----------------------------------------------------------

def test_binary_frames_little_end_first(block, board):
    block.ADCMD("adcb,2,1000")
    tick_on(block, board, bytes([0x01, 0x00, 0x02, 0x01]))
    assert list(block.mCH1[-2:]) == [0, 1] and list(block.mCH2[-2:]) == [0, 258]
    assert not block.mCH3.any() and len(block.got.calls) == 1


@pytest.mark.parametrize("ch", [1, 3, 8, 10])
def test_binary_frame_of_ch_values_fills_up_to_eight_channels(block, board, ch):
    block.ADCMD(f"adcab,{ch},1000,4")
    frames = np.arange(1, 3 * ch + 1, dtype="<u2") * 1000
    tick_on(block, board, frames.tobytes())
    rows = frames.reshape(3, ch)
    for k in range(8):
        expected = list(rows[:, k]) if k < ch else [0, 0, 0]
        assert list(channels(block)[k][-3:]) == expected


def test_a_frame_split_between_ticks_waits_and_an_unfinished_one_is_dropped(block, board):
    block.ADCMD("adcb,3,1000")
    tick_on(block, board, bytes([1, 0, 2, 0]))
    assert block.mCH1[-1] == 0 and len(block.got.calls) == 1
    tick_on(block, board, bytes([3, 0]))
    assert [c[-1] for c in channels(block)[:3]] == [1, 2, 3]
    tick_on(block, board, bytes([9, 9, 9, 9]))  # the board stops mid-frame
    time.sleep(1.05)
    block.timeIntervalEvent()
    tick_on(block, board, bytes([4, 0, 5, 0, 6, 0]))  # the next frame is read aligned
    assert [list(c[-2:]) for c in channels(block)[:3]] == [[1, 4], [2, 5], [3, 6]]


# -- replies --------------------------------------------------------------------

def test_one_reply_line_per_tick_in_mode_1_and_everything_in_mode_4(block, board):
    block.mOrder = 1
    tick_on(block, board, b"first\r\nsecond\r\nthi")
    assert block.BackStr == "first\r\n"
    tick_on(block, board, b"rd\r\n")
    assert block.BackStr == "second\r\n"
    block.timeIntervalEvent()
    assert block.BackStr == "third\r\n"
    block.mOrder = 4
    tick_on(block, board, b"a\r\nb\r\n\xffc")
    assert block.BackStr == "a\r\nb\r\n\ufffdc"
    assert block.got.calls == [] and block.k0 == 0  # replies are not deliveries


def test_reply_without_line_end_comes_after_the_time_out(block, board):
    block.mOrder = 1
    tick_on(block, board, b"OK")
    assert block.BackStr == ""
    time.sleep(1.05)
    block.timeIntervalEvent()
    assert block.BackStr == "OK"


# -- blocks ---------------------------------------------------------------------

def test_ada_block_of_100_lines_is_delivered_once(blocks, board):
    block = blocks(board, msec=10, mLen=128)
    got = Consumer()
    block.addCallBack(got)
    block.ADCMD("ada,2,1000,100\n")
    board.wait_command(1)
    board.wait_for(lambda: not board.streaming() and board.queued() == 0)
    assert wait_until(lambda: got.calls)
    time.sleep(0.1)  # ten more ticks, which must not deliver it again
    assert len(got.calls) == 1 and got.calls[0][0] is block.Rec
    first, second = got.calls[0][1][:2]
    assert list(first[:100]) == [value(i, 1) for i in range(100)] and not first[100:].any()
    assert list(second[:100]) == [value(i, 2) for i in range(100)] and not got.calls[0][1][2].any()
    assert block.kk == 0 and block.k0 > 0


def test_a_block_as_long_as_the_buffer_is_delivered_and_lines_beyond_it_dropped(blocks, board):
    block = blocks(board, mLen=4)
    got = Consumer()
    block.addCallBack(got)
    block.ADCMD("ada,1,10,4")
    tick_on(block, board, b"1\n2\n3\n")
    assert got.calls == [] and block.kk == 3
    tick_on(block, board, b"4\n5\n6\n")
    assert len(got.calls) == 1 and list(got.calls[0][1][0]) == [1, 2, 3, 4] and block.kk == 0
    tick_on(block, board, b"7\n")  # the next block starts at 0, in arrays of its own
    assert list(block.mCH1) == [7, 2, 3, 4] and list(got.calls[0][1][0]) == [1, 2, 3, 4]


def test_lines_after_the_block_within_its_tick_are_delivered_with_it(blocks, board):
    block = blocks(board, mLen=8)
    got = Consumer()
    block.addCallBack(got)
    block.ADCMD("ada,1,10,2")
    tick_on(block, board, b"1\n2\n3\n")
    assert len(got.calls) == 1 and list(got.calls[0][1][0][:4]) == [1, 2, 3, 0] and block.kk == 0


@pytest.mark.parametrize("command", ["adca,2,100,0", "adcab,2,100,-1"])
def test_stream_with_block_length_below_one_delivers_once_per_tick(block, board, command):
    block.ADCMD(command)
    tick_on(block, board, b"1 2\n" if command.startswith("adca,") else b"\x01\x00\x02\x00")
    assert len(block.got.calls) == 1


# -- the worker -----------------------------------------------------------------

@pytest.mark.parametrize("command", ["adc,{ch},4000\n", "adca,{ch},4000,50\n", "adcb,{ch},4000\n",
                                     "adcab,{ch},4000,50\n"])
@pytest.mark.parametrize("ch", [1, 2, 8])
def test_streams_reach_the_consumers_on_the_worker_once_per_tick(blocks, board, command, ch):
    block = blocks(board, msec=20, mLen=4096)
    got = Consumer()
    block.addCallBack(got)
    started = time.monotonic()
    block.ADCMD(command.format(ch=ch))
    assert wait_until(lambda: len(got.copies) >= 5 and got.copies[-1][0][-1] >= 199)
    block.ADStop("stop\n")
    block.closeCOM()
    block.Rec.join(5)
    # One delivery per tick that found input, and a tick a period at most.
    assert len(got.calls) == block.k0 // 20 and len(got.calls) <= (time.monotonic() - started) / 0.02 + 1
    assert all(th is block.Rec for th, _ in got.calls) and all(len(b) == 8 for _, b in got.calls)
    assert got.unchanged()
    # Every channel a counter from 0 behind the zeros it started with: no
    # sample lost or read twice across the ticks, the channels in step.
    last = got.calls[-1][1]
    n = int(last[0][-1]) + 1
    assert n >= 200
    for k in range(8):
        expected = (np.arange(n) + 512 * k) % PERIOD if k < ch else np.zeros(n)
        np.testing.assert_array_equal(last[k][-n:], expected)
        assert not last[k][:-n].any()


def test_random_bytes_then_lines_leave_the_reader_alive_and_delivering(blocks, board, failed_threads):
    block = blocks(board, msec=10, mLen=64)
    got = Consumer()
    block.addCallBack(got)
    board.send(random.Random(3).randbytes(1 << 20) + b"\n")
    board.wait_for(lambda: board.queued() == 0, timeout=10)
    time.sleep(0.05)
    assert block.Rec.is_alive() and failed_threads == [] and isinstance(block.BackStr, str)
    calls = len(got.calls)
    board.send(b"".join(f"{i} {i + 1}\r\n".encode() for i in range(100)))
    board.wait_for(lambda: board.queued() == 0)
    wait_until(lambda: block.mCH1[-1] == 99)
    assert list(block.mCH1) == list(range(36, 100)) and list(block.mCH2) == list(range(37, 101))
    assert len(got.calls) > calls and failed_threads == []
    block.ADCMD("adc,1,1000\n")  # and it takes commands as ever
    board.wait_command(1)


def test_failing_consumer_ends_the_worker_and_a_new_connection_mends_it(blocks, board, failed_threads):
    block = blocks(board, msec=10)

    def bad(*buffers):
        raise RuntimeError("display gone")

    block.addCallBack(bad)
    block.ADCMD("adc,1,1000\n")
    block.Rec.join(5)
    assert [type(e) for _, e in failed_threads] == [RuntimeError] and failed_threads[0][0] is block.Rec
    assert block.mST == 1 and block.openCOM(board.port, 9600) == "Connected"  # connected without a worker
    block.callBack.clear()
    assert block.closeCOM() == "Colsed" and block.openCOM(board.port, 9600) == "Conn..."
    assert wait_until(lambda: block.mCH1[-1] != 0) and block.Rec.is_alive()


class SlowPort:
    """A port whose read takes its time: closeCOM comes while a tick reads."""

    def __init__(self, *args, **kwargs):
        self.is_open, self.reading, self.read_over = True, threading.Event(), False
        self.data = b"1 2\n"

    def flushInput(self):
        pass

    flushOutput = flush = flushInput

    @property
    def in_waiting(self):
        if not self.is_open:
            raise ser.serial.SerialException("Attempting to use a port that is not open")
        return len(self.data)

    def read(self, n):
        self.reading.set()
        time.sleep(0.2)
        self.read_over = True
        if not self.is_open:
            raise ser.serial.SerialException("read failed: port closed")
        data, self.data = self.data, b""
        return data

    def close(self):
        self.is_open = False


def test_closeCOM_during_a_read_waits_for_it_and_the_tick_ends_cleanly(blocks, monkeypatch, failed_threads):
    stand_in = types.SimpleNamespace(Serial=SlowPort, SerialException=ser.serial.SerialException)
    monkeypatch.setattr(ser, "serial", stand_in)
    block = blocks(msec=5)
    got = Consumer()
    block.addCallBack(got)
    assert block.openCOM("slow", 9600) == "Conn..."
    port = block.mDevice
    assert port.reading.wait(10)
    assert block.closeCOM() == "Colsed"
    assert port.read_over and not port.is_open  # it waited for the read before closing
    block.Rec.join(5)
    assert not block.Rec.is_alive() and failed_threads == []
    assert len(got.calls) <= 1


class PulledPort(SlowPort):
    """A board pulled out while a tick reads from it."""

    def read(self, n):
        self.reading.set()
        time.sleep(0.2)
        raise ser.serial.SerialException("device reports readiness to read but returned no data")


@pytest.mark.parametrize("closing", [False, True])
def test_a_failing_port_ends_the_worker_unless_the_block_is_being_closed(blocks, monkeypatch, failed_threads,
                                                                        closing):
    stand_in = types.SimpleNamespace(Serial=PulledPort, SerialException=ser.serial.SerialException)
    monkeypatch.setattr(ser, "serial", stand_in)
    block = blocks(msec=5)
    assert block.openCOM("pulled", 9600) == "Conn..."
    worker = block.Rec
    assert block.mDevice.reading.wait(10)
    if closing:
        assert block.closeCOM() == "Colsed"
    worker.join(5)
    assert not worker.is_alive()
    if closing:
        assert failed_threads == []
    else:  # reported, and the block stays connected without a worker
        assert [type(e) for _, e in failed_threads] == [ser.serial.SerialException] and block.mST == 1


def test_closing_and_opening_while_a_fast_stream_runs_is_clean(blocks, board, failed_threads):
    block = blocks(board, msec=1)
    got = Consumer()
    block.addCallBack(got)
    block.ADCMD("adc,8,20000\n")
    board.wait_command(1)  # a reopened port drops what the board has not read yet
    rng = random.Random(5)
    for _ in range(30):
        time.sleep(rng.uniform(0, 0.01))
        assert block.closeCOM() == "Colsed"
        assert block.openCOM(board.port, 115200) == "Conn..."
    assert wait_until(lambda: got.calls)
    assert block.closeCOM() == "Colsed" and failed_threads == []


def test_two_hundred_open_close_cycles_leave_no_thread(blocks, board):
    block = blocks(msec=20)
    for i in range(200):
        assert block.openCOM(board.port, 115200) == "Conn..."
        if i % 50 == 0:
            time.sleep(0.03)
        assert block.closeCOM() == "Colsed"
    for w in workers():
        w.join(5)
    assert workers() == []


def test_ctrl_c_twice_while_a_stream_is_read_never_crashes():
    import signal

    # The second Ctrl-C interrupts the wait for the running worker, and the
    # interpreter shuts down while the worker is in a tick or asleep.
    from tests.helpers import INTERRUPTIBLE, python_child

    script = INTERRUPTIBLE + (
        "import time\n"
        "from tests.devices.board import Board\n"
        "import zuvo.zuvoSerial as comDriver\n"
        "board = Board()\n"
        "a = comDriver.ZuArduino(1, 4096)\n"
        "a.addCallBack(lambda *ch: time.sleep(0.001))\n"
        "a.openCOM(board.port, 115200); a.ADCMD('adc,8,20000\\n')\n"
        "print('running', flush=True)\n"
    )
    procs = [python_child(script) for _ in range(6)]
    for p in procs:
        assert p.stdout.readline() == "running\n", p.communicate()[1]
    time.sleep(0.2)
    for p in procs:
        p.send_signal(signal.SIGINT)
    time.sleep(0.1)
    for p in procs:
        p.send_signal(signal.SIGINT)
    codes = [p.wait(60) for p in procs]
    assert all(c in (0, 1, 130, -signal.SIGINT) for c in codes), codes  # never SIGSEGV or SIGABRT


def test_process_exits_once_the_block_is_closed():
    from tests.helpers import INTERRUPTIBLE, python_child

    script = INTERRUPTIBLE + (
        "import time\n"
        "from tests.devices.board import Board\n"
        "import zuvo.zuvoSerial as comDriver\n"
        "board = Board()\n"
        "a = comDriver.ZuArduino(100, 4096)\n"
        "for i in range(200):\n"
        "    a.openCOM(board.port, 115200); a.ADCMD('adc,2,1000\\n'); a.closeCOM()\n"
        "a.openCOM(board.port, 115200); time.sleep(0.25); print(a.closeCOM(), flush=True)\n"
    )
    env = dict(os.environ, PYTHONPATH=str(ROOT))
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=60, cwd=ROOT,
                          env=env)
    assert done.returncode == 0, done.stderr
    assert done.stdout.strip() == "Colsed"
