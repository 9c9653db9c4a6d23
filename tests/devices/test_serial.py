"""The serial block against a board on a pseudo-terminal: the module, the
port list, the connection and the commands with what the board receives,
and bad input that must leave the block usable."""
import inspect
import subprocess
import sys
import threading
import time
import types
from pathlib import Path

import numpy as np
import pytest
import serial

from tests.devices.board import Board
from tests.devices.held import Counted, Held
from zuvo import zuvoSerial as ser

ROOT = Path(__file__).resolve().parents[2]
ASLEEP = 10**6  # a period no test waits for: the test runs the ticks itself


def workers():
    return [t for t in threading.enumerate() if isinstance(t, ser.timeIntervalThread)]


@pytest.fixture
def board():
    with Board() as b:
        yield b


@pytest.fixture
def blocks():
    """Makes blocks, connected to a board when one is given; closes them all
    afterwards and checks that no worker is left."""
    made = []

    def make(board=None, msec=ASLEEP, mLen=4096):
        block = ser.ZuArduino(msec, mLen)
        made.append(block)
        if board is not None:
            assert block.openCOM(board.port, 115200) == "Conn..."
        return block

    yield make
    for block in made:
        if block.mST == 1:
            block.closeCOM()
    for w in workers():
        w.join(5)
    assert workers() == []


@pytest.fixture
def failed_threads(monkeypatch):
    """Each thread that ended on an exception during the test, with it: the
    serial tests tell the reader's thread from the others."""
    seen = []
    monkeypatch.setattr(threading, "excepthook", lambda args: seen.append((args.thread, args.exc_value)))
    return seen


def snapshot(block):
    return {k: (v.copy() if isinstance(v, np.ndarray) else v) for k, v in vars(block).items()}


def assert_unchanged(block, before):
    after = vars(block)
    assert after.keys() == before.keys()
    for k, v in before.items():
        if isinstance(v, np.ndarray):
            np.testing.assert_array_equal(after[k], v)
        else:
            assert after[k] is v or after[k] == v, k


# -- the module -------------------------------------------------------------

def test_module_names_in_order_and_designer_text():
    names = [k for k in vars(ser) if not k.startswith("__")]
    assert names == ["serial", "threading", "time", "np", "struct", "listCOM", "timeIntervalThread", "ZuArduino"]
    assert ser.serial is serial and ser.serial.tools.list_ports.comports
    assert issubclass(ser.timeIntervalThread, threading.Thread)
    assert [k for k in vars(ser.ZuArduino) if not k.startswith("__")] == [
        "openCOM", "closeCOM", "writeRead", "ADCMD", "ADStop", "addCallBack", "timeIntervalEvent", "clearBuffer",
        "resize"]
    block = eval("comDriver.ZuArduino(100,4096)", {"comDriver": ser})
    assert (block.msec, block.mLen) == (100, 4096)


def test_import_opens_nothing_and_starts_no_thread():
    script = "import threading, zuvo.zuvoSerial\nprint(threading.active_count())\n"
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=60, cwd=ROOT)
    assert done.returncode == 0, done.stderr
    assert done.stdout.strip() == "1"


# -- the port list ------------------------------------------------------------

@pytest.mark.parametrize("ports, texts", [
    ([], ("", "")),
    ([("COM3", "USB-SERIAL CH340 (COM3)", "hwid")], ("COM3-USB-SERIAL CH340 (COM3)",) * 2),
    ([("COM3", "Arduino Uno", "x"), ("/dev/ttyUSB0", "n/a", "y")],
     ("COM3-Arduino Uno,/dev/ttyUSB0-n/a", "COM3-Arduino Uno\r\n/dev/ttyUSB0-n/a")),
])
def test_listCOM_formats_the_ports_in_their_order(monkeypatch, ports, texts):
    stand_in = types.SimpleNamespace(tools=types.SimpleNamespace(list_ports=types.SimpleNamespace(
        comports=lambda: list(ports))))
    monkeypatch.setattr(ser, "serial", stand_in)
    assert ser.listCOM() == texts


# -- construction -------------------------------------------------------------

def test_construction_makes_the_attributes_in_order():
    block = ser.ZuArduino(mLen=16, msec=50)
    assert str(inspect.signature(ser.ZuArduino)) == "(msec, mLen)"
    expected = dict(mDevice=0, callBack=[], msec=50, mST=0, mOrder=0, CH=0, Fs=0, CHLen=1, mLen=16, kk=0, k0=0,
                    BackStr="")
    names = list(vars(block))
    assert names[:12] == list(expected) and names[12:20] == [f"mCH{k}" for k in range(1, 9)]
    assert {k: getattr(block, k) for k in expected} == expected
    buffers = [getattr(block, f"mCH{k}") for k in range(1, 9)]
    assert len({id(b) for b in buffers}) == 8
    for b in buffers:
        assert b.dtype == np.arange(1).dtype and b.shape == (16,) and not b.any()
    assert not hasattr(block, "Rec") and workers() == []
    assert block.resize(2, 3) is None


@pytest.mark.parametrize("msec, mLen, error, text", [
    (100, 0, ValueError, "mLen must be at least 1, got 0"),
    (100, -5, ValueError, "mLen must be at least 1"),
    (100, 2.5, ValueError, "mLen must be a whole number"),
    (100, "4096", TypeError, "mLen must be an integer"),
    (100, None, TypeError, "mLen must be an integer"),
    ("100", 4096, TypeError, "msec must be a number of milliseconds"),
    (-1, 4096, ValueError, "msec must not be negative"),
])
def test_construction_refuses_what_it_could_not_use(msec, mLen, error, text):
    with pytest.raises(error, match="^ZuArduino.__init__: " + text):
        ser.ZuArduino(msec, mLen)


# -- connection -----------------------------------------------------------------

def test_commands_of_an_unconnected_block_send_nothing(blocks):
    block = blocks()
    seen = []
    block.addCallBack(lambda *ch: seen.append(ch))
    before = snapshot(block)
    assert block.ADCMD("adc,2,1000\n") == -1
    assert block.ADStop("stop\n") == -1
    assert block.writeRead("v\n") is None
    assert block.closeCOM() == "NoCon..."
    assert block.timeIntervalEvent() is None
    assert_unchanged(block, before)
    assert seen == []
    with pytest.raises(AttributeError):
        block.clearBuffer()  # no port yet: mDevice is still 0


def test_a_port_that_cannot_be_opened_answers_error(blocks, tmp_path):
    block = blocks()
    before = snapshot(block)
    for name in ["/dev/no-such-port", str(tmp_path), ""]:
        assert block.openCOM(name, 9600) == "Error"
    assert_unchanged(block, before)
    assert not hasattr(block, "Rec") and workers() == []


def test_other_open_failures_raise_and_change_nothing(blocks, board):
    block = blocks()
    before = snapshot(block)
    with pytest.raises(TypeError, match="^ZuArduino.openCOM: mCOM must be the name of a serial port, got None"):
        block.openCOM(None, 9600)
    with pytest.raises(ValueError, match="baud"):
        block.openCOM(board.port, -9600)  # pySerial's own refusal
    block.msec = "soon"
    with pytest.raises(TypeError, match="^ZuArduino.openCOM: msec must be a number of milliseconds"):
        block.openCOM(board.port, 9600)
    block.msec = before["msec"]
    assert_unchanged(block, before)
    assert workers() == []
    assert block.openCOM(board.port, 9600) == "Conn..."


def test_open_close_cycle(blocks, board):
    block = blocks(msec=ASLEEP)
    assert block.openCOM(board.port, 115200) == "Conn..."
    port, worker = block.mDevice, block.Rec
    assert isinstance(port, serial.Serial) and port.is_open
    assert (port.port, port.baudrate, port.timeout) == (board.port, 115200, 1)
    assert isinstance(worker, ser.timeIntervalThread) and worker.is_alive() and not worker.daemon
    assert (block.mST, worker.msec, worker.fun) == (1, ASLEEP, block.timeIntervalEvent)

    assert block.openCOM(board.port, 9600) == "Connected"
    assert block.mDevice is port and block.Rec is worker

    block.ADCMD("adcb,4,10\n")
    assert block.closeCOM() == "Colsed"
    assert block.mST == 0 and not port.is_open and worker.st == 1
    worker.join(5)  # woken from its sleep of a thousand seconds
    assert not worker.is_alive()
    assert block.closeCOM() == "NoCon..."
    assert block.mDevice is port  # the closed port stays until the next open
    with pytest.raises(serial.SerialException):
        block.clearBuffer()

    assert block.openCOM(board.port, 115200) == "Conn..."
    assert block.mDevice is not port and block.Rec is not worker and block.Rec.is_alive()
    assert (block.mOrder, block.CH) == (2, 4)  # the mode of the last command carries over


# -- commands -------------------------------------------------------------------

@pytest.mark.parametrize("text, state", [
    ("adc,3,1000\n", dict(mOrder=0, CH=3, Fs=1000, CHLen=1, kk=5)),
    ("adcb,2,500\n", dict(mOrder=2, CH=2, Fs=500, CHLen=1, kk=5)),
    ("adca, 8,+200,64\r\n", dict(mOrder=0, CH=8, Fs=200, CHLen=64, kk=5)),
    ("adcab,4,500,64\n", dict(mOrder=2, CH=4, Fs=500, CHLen=64, kk=5)),
    ("ada,2,1000,150\n", dict(mOrder=3, CH=2, Fs=1000, CHLen=100, kk=0)),
    ("ada,2,1000,60,extra\n", dict(mOrder=3, CH=2, Fs=1000, CHLen=60, kk=0)),
    ("ADC,2,1000\n", dict(mOrder=0, CH=0, Fs=0, CHLen=1, kk=5)),
    ("reset\n", dict(mOrder=0, CH=0, Fs=0, CHLen=1, kk=5)),
])
def test_ADCMD_sets_the_reader_and_sends_the_text_unchanged(blocks, board, text, state):
    block = blocks(board, mLen=100)
    block.mOrder, block.k0, block.kk = 1, 700, 5
    buffers = [block.mCH1, block.mCH8]
    block.mCH1[:] = 7
    assert block.ADCMD(text) is None
    assert {k: getattr(block, k) for k in state} == state and block.k0 == 0
    board.wait_for(lambda: bytes(board.received) == text.encode())
    if text.startswith("ada"):  # new arrays of zeros: a delivered block is left as it was
        assert block.mCH1 is not buffers[0] and block.mCH8 is not buffers[1]
        assert not block.mCH1.any() and buffers[0].all() and block.mCH1.dtype == buffers[0].dtype
    else:
        assert block.mCH1 is buffers[0] and block.mCH8 is buffers[1]


@pytest.mark.parametrize("text, error, message", [
    ("adc,2\n", IndexError, "v must give a channel count and a sampling rate after \"adc\""),
    ("ada,2,1000\n", IndexError, "v must give a channel count, a sampling rate and a block length after \"ada\""),
    ("adc,x,1000\n", ValueError, "v must give the channel count as an integer, got 'x' in"),
    ("adcab,4,500,6.5\n", ValueError, "v must give the block length as an integer, got '6.5\\\\n'"),
    ("adcb,0,1000\n", ValueError, "v must give a channel count of at least 1 for a binary stream"),
    (b"adc,2,1000\n", TypeError, "v must be a command text, got b'adc,2,1000\\\\n'"),
    (7, TypeError, "v must be a command text, got 7"),
    ("adc,2,\ud800\n", ValueError, "v must be a text UTF-8 can encode"),
])
def test_ADCMD_refuses_bad_commands_before_it_changes_or_sends_anything(blocks, board, text, error, message):
    block = blocks(board)
    block.mOrder = 1
    before = snapshot(block)
    with pytest.raises(error, match="^ZuArduino.ADCMD: " + message):
        block.ADCMD(text)
    assert_unchanged(block, before)
    block.ADCMD("adc,2,1000\n")  # the next valid command goes through
    board.wait_for(lambda: board.commands == ["adc,2,1000"])
    assert bytes(board.received) == b"adc,2,1000\n" and block.mOrder == 0


@pytest.fixture
def talking(blocks, board, monkeypatch):
    """A block whose questions wait a little longer than a period and 5 ms:
    the worker then surely ticks after the answer has come, however busy
    the machine running the tests is."""
    board.replies["ver"] = b"zuvo board 1.0\r\n"
    board.replies["quiet"] = b""
    block = blocks(board, msec=20)
    block.waits = []

    def sleep(seconds):
        block.waits.append(seconds)
        time.sleep(seconds + 0.1)

    monkeypatch.setattr(ser, "time", types.SimpleNamespace(sleep=sleep))
    return block


def test_writeRead_returns_the_reply_of_its_question(talking, board):
    block = talking
    assert block.writeRead("ver\n") == "zuvo board 1.0\r\n" and block.mOrder == 1
    assert block.writeRead("Hello\n") == "re:Hello\r\n" and block.mOrder == 1  # capital H: one line
    reply = block.writeRead("help\n")  # h: everything pending
    assert block.mOrder == 4 and reply.startswith("commands:\r\n") and reply.endswith("stop: blank line\r\n")
    assert block.writeRead("quiet\n") == ""  # no answer: no earlier reply either
    assert board.commands == ["ver", "Hello", "help", "quiet"]
    assert block.waits == [0.025] * 4  # a period and 5 ms


@pytest.mark.parametrize("v, error, message", [
    ("", IndexError, "v must be a command text, not empty, got ''"),
    (None, TypeError, "v must be a command text, got None"),
    (["h"], TypeError, "v must be a command text"),
])
def test_writeRead_refuses_bad_questions_before_anything(talking, board, v, error, message):
    block = talking
    before = snapshot(block)
    with pytest.raises(error, match="^ZuArduino.writeRead: " + message) as e:
        block.writeRead(v)
    assert isinstance(e.value, TypeError if error is TypeError else ValueError)
    assert_unchanged(block, before)
    assert block.writeRead("id\n") == "re:id\r\n" and bytes(board.received) == b"id\n"


def test_ADStop_sends_spaces_then_the_stop_text_and_keeps_the_mode(blocks, board):
    block = blocks(board, msec=20)
    block.ADCMD("adc,2,2000\n")
    board.wait_for(board.streaming)
    time.sleep(0.05)
    kk, buffers = block.kk, block.mCH3
    assert block.ADStop("stop\n") is None
    board.wait_for(lambda: len(board.commands) == 3)
    assert bytes(board.received) == b"adc,2,2000\n  \nstop\n" and not board.streaming()
    assert (block.mOrder, block.kk, block.mCH3) == (0, kk, buffers)
    with pytest.raises(TypeError, match="^ZuArduino.ADStop: v must be a command text"):
        block.ADStop(None)
    assert bytes(board.received) == b"adc,2,2000\n  \nstop\n"


class CountedPorts:
    """pySerial with ports that count how many are open; the first opening
    is held, before its port opens or (`held_open`) once it is open."""

    SerialException = serial.SerialException

    def __init__(self, held_open=False):
        self.held, self.held_open, self.count = Held(), held_open, Counted()

    @property
    def open_now(self):
        return self.count.now

    @property
    def opened(self):
        return self.count.total

    def Serial(self, name, baud, timeout):
        if not self.held_open:
            self.held.here()
        self.count.opened()
        if self.held_open:
            self.held.here()
        count = self.count

        class Port:
            in_waiting = 0
            is_open = True

            def flushInput(self):
                pass

            flushOutput = flushInput

            def close(self):
                if self.is_open:
                    self.is_open = False
                    count.closed()

        return Port()


# Another thread's command comes while an open is half-way, opening its
# port: a second open answers as for a connected block, a close ends the
# open under way, which closes the port it made.
@pytest.mark.parametrize("second, answers, connected", [
    ("openCOM", ["Connected", "Conn..."], True),
    ("closeCOM", ["Colsed", "Colsed"], False),
])
def test_open_and_close_from_two_threads_leave_at_most_one_port(blocks, monkeypatch, second, answers, connected):
    ports = CountedPorts()
    monkeypatch.setattr(ser, "serial", ports)
    block = blocks()
    args = ("/dev/ttyX", 9600) if second == "openCOM" else ()
    helper = ports.held.meanwhile(getattr(block, second), *args)
    first = block.openCOM("/dev/ttyX", 9600)
    helper.join(10)
    assert ports.held.outcome + [first] == answers
    assert (block.mST, ports.open_now, ports.opened, len(workers())) == (int(connected), int(connected), 1,
                                                                          int(connected))
    assert block.closeCOM() == ("Colsed" if connected else "NoCon...")
    assert ports.open_now == 0


# An open under way, a close from a second thread, an open from a third
# before the first has its port (or once it has): the third makes the open
# under way stand again instead of opening a second port beside it.
@pytest.mark.parametrize("held_open", [False, True])
def test_open_close_open_from_three_threads_open_one_port(blocks, monkeypatch, held_open):
    ports = CountedPorts(held_open)
    monkeypatch.setattr(ser, "serial", ports)
    block = blocks()
    sender = ports.held.meanwhile_in_turn(block.closeCOM, lambda: block.openCOM("/dev/ttyX", 9600))
    first = block.openCOM("/dev/ttyX", 9600)
    sender.join(30)
    assert ports.held.outcome + [first] == ["Colsed", "Connected", "Conn..."]
    assert (ports.count.most, ports.opened, block.mST, ports.open_now, len(workers())) == (1, 1, 1, 1, 1)
    assert block.closeCOM() == "Colsed" and ports.open_now == 0
