"""FFmpeg's programs for zuvo's media dialogs.

`ZuffmpegFilter(folder)` plays a media file with ffplay and converts one
with ffmpeg. The programs are taken from `folder` (as a Windows set-up
unpacks FFmpeg: the folder itself or its `bin`), else from the search path.
Every program is started from an argument list, never through a shell, and
runs on its own: the calls return its process at once.
"""
import os
import shlex
import shutil
import subprocess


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
