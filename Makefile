# Korvel: the two commands a fresh machine needs are `make run` and `make test`.
BUILD      ?= build
ASAN_BUILD ?= build-asan
ASAN_SHELL_BUILD ?= build-asan-shell
BENCH_BUILD ?= build-bench
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 120
JOBS       ?= $(shell nproc)
PREFIX     ?= /usr/local

.PHONY: deps deps-test configure build run install test test-asan test-asan-shell bench fuzz clean

deps:
	./scripts/install-deps.sh

deps-test:
	./scripts/install-deps.sh --test

configure:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: deps configure
	cmake --build $(BUILD) -j$(JOBS)

run: build
	$(BUILD)/bin/korvel

# The program, its data, desktop entry, icons, file types and AppStream data under PREFIX.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# Every test, then the core's and the document's tests again under AddressSanitizer and UBSan,
# and the window's tests of the document, its dialogs and the running copies.
test: deps-test configure
	./scripts/install-ruffle.sh $(BUILD)/ruffle
	cmake --build $(BUILD) -j$(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)
	$(MAKE) --no-print-directory test-asan
	$(MAKE) --no-print-directory test-asan-shell

test-asan:
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVEL_SANITIZE=ON -DKORVEL_CORE_ONLY=ON >/dev/null
	cmake --build $(ASAN_BUILD) -j$(JOBS) --target korvel_core_tests korvel_document_tests
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j$(JOBS) -L 'core|document'

# The window's tests of the document, its dialogs and the running copies under ASan and UBSan
# (a whole sanitised build of the program's libraries).
test-asan-shell:
	cmake -S . -B $(ASAN_SHELL_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVEL_SANITIZE=ON -DKORVEL_BENCH=OFF >/dev/null
	cmake --build $(ASAN_SHELL_BUILD) -j$(JOBS) --target korvel_mainwindow_tests korvel_shell_tests
	# Use after free is what these runs are for; Qt's and fontconfig's caches at exit are not leaks of ours.
	ASAN_OPTIONS=detect_leaks=0 ctest --test-dir $(ASAN_SHELL_BUILD) --output-on-failure -j$(JOBS) \
		-R 'MainRunningCopiesTest|PeerProtocol|PeerLink|PalettePanelTest|PaletteWizard|RemoveSimilar|DocumentSafety|SwatchGrid'

# Every benchmark of the project, one line per figure: "name: median unit".
bench: deps
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BENCH_BUILD) -j$(JOBS)
	@for b in $(BENCH_BUILD)/bench/korvel_bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done
	@./bench/image_vs_imagemagick.sh $(BENCH_BUILD)

# Every reader of the core under libFuzzer with ASan and UBSan, FUZZ_SECONDS each; fails on
# any crash, hang, leak or out-of-memory. See docs/RELIABILITY.md.
fuzz:
	./scripts/install-deps.sh --fuzz
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKORVEL_FUZZ=ON -DKORVEL_CORE_ONLY=ON >/dev/null
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target korvel_fuzzers
	./fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(ASAN_SHELL_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD)
