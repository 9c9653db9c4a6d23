#!/usr/bin/env bash
# The virtual environment on Python 3.12 (python3.12, or python3 where that
# is 3.12), with every Python dependency (the package's, all its extras
# included, and the build and test tools), and this checkout installed into
# it in editable form.
set -euo pipefail
venv=${1:-.venv}
find_python() {
  for c in python3.12 "$HOME"/.pyenv/versions/3.12*/bin/python3.12 /usr/bin/python3.12 /usr/local/bin/python3.12 python3; do
    if command -v "$c" >/dev/null 2>&1 && "$c" -c 'import sys; assert sys.version_info[:2] == (3, 12)' 2>/dev/null; then
      echo "$c"; return
    fi
  done
  return 1
}
if [ ! -x "$venv/bin/python" ]; then
  # The modules are built for CPython 3.12 only: another interpreter would
  # fail much later, deep inside pip's build of the package.
  if ! py=$(find_python); then
    {
      echo "setup-venv: no Python 3.12 found (python3.12, python3, or pyenv's 3.12 in ~/.pyenv); install one and run again:"
      echo "  where the distribution packages 3.12 (Ubuntu 24.04): apt-get install python3.12 python3.12-venv python3.12-dev"
      echo "  elsewhere (Debian 12 has no 3.12), with pyenv: apt-get install build-essential libssl-dev zlib1g-dev libbz2-dev libreadline-dev libsqlite3-dev libffi-dev liblzma-dev tk-dev,"
      echo "  then install pyenv (its own install instructions) and run: pyenv install 3.12"
    } >&2
    exit 1
  fi
  # A distribution's interpreter comes without its C headers, which every
  # module's build needs.
  if ! "$py" -c 'import os, sysconfig; assert os.path.exists(os.path.join(sysconfig.get_paths()["include"], "Python.h"))' 2>/dev/null; then
    echo "setup-venv: $py has no C headers (Python.h); install them (Debian/Ubuntu: apt-get install python3.12-dev) and run again" >&2
    exit 1
  fi
  echo "creating $venv with $py"
  "$py" -m venv "$venv"
fi
"$venv/bin/python" -m pip install -q --upgrade pip
mapfile -t runtime < <("$venv/bin/python" tools/editable.py --requirements)
# One pip run, so that one resolution covers the tools and the package.
"$venv/bin/python" -m pip install -q -r requirements.txt "${runtime[@]}"
"$venv/bin/python" tools/editable.py
