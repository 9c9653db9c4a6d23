"""FFmpeg's programs for zuvo: the sound track of a media file as samples
and its video in a window of its own (the media blocks), and playing and
converting a media file (the designer's conversion dialog).

Every program is started from an argument list, never through a shell, so a
path reaches the program as one argument whatever characters it holds.
"""
import errno
import os
import shlex
import shutil
import subprocess
import tempfile

import numpy as np

_PACKAGE = os.path.dirname(os.path.abspath(__file__))


def runCMD(cmd):
    """Runs the program cmd[0] with the arguments cmd[1:], waits for it and
    returns the finished process (its returncode, stdout and stderr as
    bytes). A text is refused: it would have to be split, and only a shell
    splits it safely."""
    if isinstance(cmd, (str, bytes)) or not isinstance(cmd, (list, tuple)):
        raise TypeError(f"runCMD: cmd must be a list of the program and its arguments, got {cmd!r:.80}")
    if not cmd:
        raise ValueError("runCMD: cmd must name a program")
    args = [os.fspath(a) for a in cmd]
    return subprocess.run(args, stdin=subprocess.DEVNULL, capture_output=True, check=False)


class Zuffmpeg:
    """The programs ffmpeg and ffplay of the folder `folder` of the package
    (zuvo/<folder>/ffmpeg.exe on Windows), or the system's where that folder
    does not hold them."""

    def __init__(self, folder="ffmpeg511"):
        if not isinstance(folder, str):
            raise TypeError(f"Zuffmpeg: folder must be a folder name, got {folder!r:.80}")
        where = os.path.realpath(os.path.join(_PACKAGE, folder))
        # A name that leads out of the package ("..", an absolute path) would
        # run programs from wherever it points.
        if os.path.commonpath([where, os.path.realpath(_PACKAGE)]) != os.path.realpath(_PACKAGE):
            raise ValueError(f"Zuffmpeg: folder must be a folder inside the package, got {folder!r}")
        self.folder = folder
        self.path = where

    def _program(self, name):
        """The path of the program `name`: the package folder's own, else the
        one the system finds on its search path."""
        exe = name + ".exe" if os.name == "nt" else name
        own = os.path.join(self.path, exe)
        if os.path.isfile(own) and os.access(own, os.X_OK):
            return own
        found = shutil.which(name)
        if found is None:
            raise FileNotFoundError(f"Zuffmpeg: {name} is neither in {self.path} nor on the system's search path")
        return found

    @staticmethod
    def _source(path, who):
        if not isinstance(path, str):
            if not isinstance(path, os.PathLike):
                raise TypeError(f"Zuffmpeg.{who}: path must be a path text, got {path!r:.80}")
            path = os.fspath(path)
            if not isinstance(path, str):
                raise TypeError(f"Zuffmpeg.{who}: path must be a path text, got {path!r:.80}")
        if not os.path.isfile(path):
            raise FileNotFoundError(errno.ENOENT, os.strerror(errno.ENOENT), path)
        # "file:" keeps a name that begins with "-" or looks like a protocol
        # ("http:...") a file name.
        return "file:" + os.path.abspath(path)

    def getWavData(self, path):
        """The sound track of the media file `path`: (rate in samples per
        second, sample count, channel count, samples). The samples are
        float64 at full scale 1 (16-bit samples divided by 32768), one
        dimension for one channel, else one row per sample and one column
        per channel."""
        source = self._source(path, "getWavData")
        from scipy.io import wavfile

        with tempfile.TemporaryDirectory(prefix="zuffmpeg") as tmp:
            out = os.path.join(tmp, "track.wav")
            done = runCMD([self._program("ffmpeg"), "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
                           "-i", source, "-vn", "-map", "0:a:0", "-acodec", "pcm_s16le", "-f", "wav", out])
            if done.returncode != 0 or not os.path.isfile(out):
                why = done.stderr.decode(errors="replace").strip().splitlines()
                raise ValueError(f"Zuffmpeg.getWavData: no sound track could be read from {path!r}"
                                 + (f": {why[-1]}" if why else ""))
            rate, data = wavfile.read(out)
        samples = data / 32768
        channels = 1 if samples.ndim == 1 else samples.shape[1]
        return rate, len(samples), channels, samples

    def playVideoX(self, path, w, h, autoexit):
        """Shows the video of `path` in a window of w by h pixels, without its
        sound, and returns the viewer's process at once. autoexit 1 closes
        the window at the end of the video; 0 keeps it open on the last
        frame."""
        source = self._source(path, "playVideoX")
        size = []
        for name, v in (("w", w), ("h", h)):
            if isinstance(v, bool) or not isinstance(v, (int, np.integer)) or not 1 <= v <= 32767:
                raise ValueError(f"Zuffmpeg.playVideoX: {name} must be a number of pixels from 1 to 32767, got {v!r:.80}")
            size.append(str(int(v)))
        args = [self._program("ffplay"), "-hide_banner", "-loglevel", "error", "-an", "-x", size[0], "-y", size[1]]
        if autoexit == 1:
            args.append("-autoexit")
        args += ["-i", source]
        return subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)


def startProgram(argv):
    """Starts the program of the argument list `argv` and returns its
    process. Its input is empty: FFmpeg never waits for an answer."""
    return subprocess.Popen(argv, stdin=subprocess.DEVNULL)


def _fileURL(path):
    """The path as FFmpeg's file protocol names it: a name that begins with
    "-" or holds a ":" stays a file name, not an option or a protocol."""
    return "file:" + os.fspath(path)


class ZuffmpegFilter:
    """Plays and converts media files with FFmpeg's programs."""

    def __init__(self, mPath):
        self.mPath = mPath

    def program(self, name):
        """The path of FFmpeg's program `name` ("ffmpeg", "ffplay")."""
        exe = name + (".exe" if os.name == "nt" else "")
        if isinstance(self.mPath, (str, os.PathLike)) and os.fspath(self.mPath):
            for folder in (self.mPath, os.path.join(self.mPath, "bin")):
                candidate = os.path.join(folder, exe)
                if os.path.isfile(candidate) and os.access(candidate, os.X_OK):
                    return candidate
        found = shutil.which(name)
        if found is None:
            raise FileNotFoundError(f"{name} is not installed: put FFmpeg's programs in the folder "
                                    f"{self.mPath!r} or on the search path")
        return found

    def doFfplay(self, mfile, mstr):
        """Plays `mfile` with ffplay; `mstr` holds ffplay's options."""
        return startProgram([self.program("ffplay"), *shlex.split(mstr), _fileURL(mfile)])

    def doFfmpegbat(self, mfile, mstr, mfile1):
        """Converts `mfile` into `mfile1` with ffmpeg; `mstr` holds the
        output options ("-f WAV -vn "). An existing `mfile1` is replaced;
        a conversion onto its own input is refused."""
        same = os.path.abspath(mfile) == os.path.abspath(mfile1)
        if not same and os.path.exists(mfile) and os.path.exists(mfile1):
            same = os.path.samefile(mfile, mfile1)
        if same:
            raise ValueError(f"ffmpeg would write over its input {mfile!r}: choose another output file")
        argv = [self.program("ffmpeg"), "-nostdin", "-y", "-i", _fileURL(mfile), *shlex.split(mstr),
                _fileURL(mfile1)]
        return startProgram(argv)
