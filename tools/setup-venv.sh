#!/usr/bin/env bash
# The virtual environment on Python 3.12 (python3 where 3.12 is absent), with
# every Python dependency (the package's, all its extras included, and the
# build and test tools), and this checkout installed into it in editable form.
set -euo pipefail
venv=${1:-.venv}
find_python() {
  for c in python3.12 "$HOME"/.pyenv/versions/3.12*/bin/python3.12 /usr/bin/python3.12 /usr/local/bin/python3.12; do
    if command -v "$c" >/dev/null 2>&1 && "$c" -c 'import sys; assert sys.version_info[:2] == (3, 12)' 2>/dev/null; then
      echo "$c"; return
    fi
  done
  echo python3
}
if [ ! -x "$venv/bin/python" ]; then
  py=$(find_python)
  echo "creating $venv with $py"
  "$py" -m venv "$venv"
fi
"$venv/bin/python" -m pip install -q --upgrade pip
mapfile -t runtime < <("$venv/bin/python" tools/editable.py --requirements)
# One pip run, so that one resolution covers the tools and the package.
"$venv/bin/python" -m pip install -q -r requirements.txt "${runtime[@]}"
"$venv/bin/python" tools/editable.py
