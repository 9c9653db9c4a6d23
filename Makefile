# The README's commands. `make demo` and `make test` set everything up first;
# set-up is idempotent and quick when nothing is missing.
SHELL := /bin/bash
VENV := .venv
PY := $(VENV)/bin/python
BUILD ?= build/dev
TARGETS ?= all
JOBS ?= $(shell nproc)

.PHONY: setup deps venv build demo test bench clean

setup: deps venv

deps:
	@bash tools/setup-system.sh

venv: $(VENV)/.installed

$(VENV)/.installed: requirements.txt
	@bash tools/setup-venv.sh $(VENV)
	@touch $@

build: setup
	@$(PY) tools/build.py --build-dir $(BUILD) --target $(TARGETS) --jobs $(JOBS)

demo: build
	$(PY) examples/instrument.py

test: build
	@bash tools/run-tests.sh $(ARGS)

# The display benchmarks need a screen: a virtual one where there is none.
bench: build
	@if [ -n "$$DISPLAY" ]; then $(PY) -m bench; else xvfb-run -a -s "-screen 0 1400x900x24" $(PY) -m bench; fi

clean:
	rm -rf build zuvo/*.so
