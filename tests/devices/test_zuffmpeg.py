"""zuffmpeg's half for the video player: programs run from argument lists,
found in the package folder or else on the system, the sound track of a
video made here by the real ffmpeg, and the video shown by the real ffplay
(on the virtual screen)."""
import os
import shutil
import stat
import subprocess
import sys

import numpy as np
import pytest
from scipy.io import wavfile

import zuvo.zuffmpeg as zuffmpeg
from zuvo.zuffmpeg import Zuffmpeg, runCMD


def ffmpeg(*args):
    subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y", *map(str, args)], check=True)


@pytest.fixture(scope="module")
def clips(tmp_path_factory):
    d = tmp_path_factory.mktemp("clips")
    t = np.arange(6000)
    mono = (12000 * np.sin(2 * np.pi * 500 * t / 12000)).astype(np.int16)
    stereo = np.stack([mono, (t % 300 - 150).astype(np.int16)], 1)
    wavfile.write(d / "mono.wav", 12000, mono)
    wavfile.write(d / "stereo.wav", 12000, stereo)
    video = ["-f", "lavfi", "-t", "0.4", "-i", "testsrc=size=64x48:rate=10"]
    # An odd name: it begins with "-" and holds spaces and quotes.
    ffmpeg(*video, "-i", d / "mono.wav", "-c:v", "mpeg4", "-c:a", "pcm_s16le", d / "-a clip 'one'.avi")
    ffmpeg(*video, "-i", d / "stereo.wav", "-c:v", "mpeg4", "-c:a", "pcm_s16le", d / "stereo.mkv")
    ffmpeg(*video, "-c:v", "mpeg4", d / "silent.avi")
    return d, mono, stereo


def test_runCMD_runs_a_program_from_an_argument_list():
    args = ["a b", "$HOME", "x;echo no", "'q'"]
    done = runCMD([sys.executable, "-c", "import sys; print(sys.argv[1:])", *args])
    assert done.returncode == 0 and done.stdout.decode().strip() == repr(args)
    with pytest.raises(TypeError, match="runCMD: cmd must be a list"):
        runCMD("echo hello")
    with pytest.raises(ValueError, match="runCMD: cmd must name a program"):
        runCMD([])


def test_the_programs_come_from_the_package_folder_or_else_the_system(tmp_path, monkeypatch):
    package = tmp_path / "package"
    own = package / "tools" / "ffmpeg"
    own.parent.mkdir(parents=True)
    own.write_text("#!/bin/sh\n")
    own.chmod(own.stat().st_mode | stat.S_IEXEC)
    monkeypatch.setattr(zuffmpeg, "_PACKAGE", str(package))
    assert Zuffmpeg("tools")._program("ffmpeg") == str(own)
    assert Zuffmpeg("tools")._program("ffplay") == shutil.which("ffplay")
    # A folder of that name in the working folder is not the package's.
    work = tmp_path / "work"
    (work / "ffmpeg511").mkdir(parents=True)
    shutil.copy(own, work / "ffmpeg511" / "ffmpeg")
    monkeypatch.chdir(work)
    assert Zuffmpeg()._program("ffmpeg") == shutil.which("ffmpeg")
    for folder in ("..", "../work/ffmpeg511", str(work / "ffmpeg511")):
        with pytest.raises(ValueError, match="folder must be a folder inside the package"):
            Zuffmpeg(folder)
    with pytest.raises(TypeError):
        Zuffmpeg(3)
    monkeypatch.setenv("PATH", str(tmp_path / "nowhere"))
    with pytest.raises(FileNotFoundError, match="ffplay is neither in"):
        Zuffmpeg("tools")._program("ffplay")


@pytest.mark.parametrize("name, channels", [("-a clip 'one'.avi", 1), ("stereo.mkv", 2)])
def test_getWavData_returns_the_sound_track(clips, name, channels):
    d, mono, stereo = clips
    rate, count, ch, samples = Zuffmpeg().getWavData(str(d / name))
    expected = (mono if channels == 1 else stereo) / 32768
    assert (rate, count, ch) == (12000, 6000, channels)
    assert samples.dtype == np.float64
    np.testing.assert_array_equal(samples, expected)


def test_getWavData_refuses_what_has_no_sound_track(clips, tmp_path):
    d, _, _ = clips
    z = Zuffmpeg()
    with pytest.raises(FileNotFoundError):
        z.getWavData(str(tmp_path / "missing.avi"))
    with pytest.raises(FileNotFoundError):
        z.getWavData(str(tmp_path))
    junk = tmp_path / "junk.mp4"
    junk.write_bytes(b"no video here" * 50)
    with pytest.raises(ValueError, match="no sound track could be read"):
        z.getWavData(str(junk))
    with pytest.raises(ValueError, match="no sound track could be read"):
        z.getWavData(str(d / "silent.avi"))
    with pytest.raises(TypeError):
        z.getWavData(12)


def test_playVideoX_shows_the_video_and_returns_at_once(clips):
    d, _, _ = clips
    viewer = Zuffmpeg().playVideoX(str(d / "-a clip 'one'.avi"), 480, 320, 1)
    try:
        assert viewer.returncode is None  # still showing
        args = viewer.args
        assert args[0] == shutil.which("ffplay") and "-an" in args and "-autoexit" in args
        assert args[args.index("-x") + 1:args.index("-x") + 4] == ["480", "-y", "320"]
        assert args[-1] == "file:" + os.path.abspath(d / "-a clip 'one'.avi")
        assert viewer.wait(timeout=60) == 0  # autoexit: the window closes at the end of the video
    finally:
        if viewer.poll() is None:
            viewer.kill()
            viewer.wait()
    for w, h in [(0, 320), (480, "320"), (480, 2.5)]:
        with pytest.raises(ValueError, match="playVideoX"):
            Zuffmpeg().playVideoX(str(d / "stereo.mkv"), w, h, 1)
