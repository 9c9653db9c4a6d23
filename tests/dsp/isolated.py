"""Calls that once took the interpreter down (a write past an array, a
closed standard stream) run in a fresh interpreter, so that a regression
fails its own test instead of the whole run. The calls of one table share
the interpreter; one that ends it is reported, and the rest go on in a new
one."""
import functools
import json
import subprocess
import sys

_CHILD = r"""
import json, os, sys
from decimal import Decimal
import numpy as np
from zuvo import zuvoDSP as dsp, zuvoAppendPath as mPath

# the outcomes go to a stream of their own: the calls may print, or close
# the standard streams
out = os.fdopen(os.dup(1), "w")
os.dup2(2, 1)
for src in json.loads(sys.argv[1]):
    try:
        r = eval(src)
        said = "returned " + (str(len(r)) if hasattr(r, "__len__") else repr(r))
    except Exception as e:
        said = f"{type(e).__name__} {e}"
    out.write(json.dumps([src, said]) + "\n")
    out.flush()
"""


@functools.cache
def outcomes(calls):
    """{call: "returned <length or repr>" or "<exception type> <message>"}
    for a tuple of call texts (zuvoDSP as dsp, zuvoAppendPath as mPath, np
    and Decimal at hand)."""
    found = {}
    left = list(calls)
    while left:
        proc = subprocess.run([sys.executable, "-c", _CHILD, json.dumps(left)], capture_output=True, text=True,
                              timeout=120, stdin=subprocess.DEVNULL)
        for line in proc.stdout.splitlines():
            src, said = json.loads(line)
            found[src] = said
        left = [c for c in left if c not in found]
        if left:  # the first call without an outcome ended the interpreter
            found[left.pop(0)] = f"ended the interpreter ({proc.returncode}): {proc.stderr[-500:]}"
    return found
