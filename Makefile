# The README's commands. `make demo` and `make test` set everything up first;
# set-up is idempotent and quick when nothing is missing.
SHELL := /bin/bash
VENV := .venv
PY := $(VENV)/bin/python
BUILD ?= build/dev
TARGETS ?= all
JOBS ?= $(shell nproc)

.PHONY: setup deps venv build demo test bench fuzz clean

setup: deps venv

deps:
	@bash tools/setup-system.sh

venv: $(VENV)/.installed

$(VENV)/.installed: requirements.txt pyproject.toml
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

# A million hostile calls over every built module, in batches over the cores;
# the Tk controls on a virtual screen where there is none.
FUZZ_ARGS ?= --calls 1000000 --jobs $(JOBS)
fuzz: build
	@if [ -n "$$DISPLAY" ]; then $(PY) tools/fuzz.py $(FUZZ_ARGS); else xvfb-run -a -s "-screen 0 1400x900x24" $(PY) tools/fuzz.py $(FUZZ_ARGS); fi

clean:
	rm -rf build zuvo/*.so
