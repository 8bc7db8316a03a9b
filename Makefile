# make          build lumbasic and midires into build/
# make run      build and start lumbasic in this terminal
# make test     build and run every test
# make sanitize build with AddressSanitizer + UBSan into build-asan/ and run every test
# make fuzz     build the libFuzzer targets with clang into build-fuzz/ and run each
#               for FUZZ_SECONDS (default 30)
# make install  build and install the programs, manual pages and README under
#               PREFIX (default /usr/local), inside DESTDIR when it is set
# make deb      build a Debian package into build-deb/
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 30
PREFIX ?= /usr/local

.PHONY: all deps run test sanitize fuzz bench install deb clean

all: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@scripts/install-deps.sh

# BYE and the end of input leave lumbasic with 28, DOS's code for them: a
# clean end here too.
run: all
	@$(BUILD)/lumbasic; status=$$?; [ $$status -eq 0 ] || [ $$status -eq 28 ] || exit $$status

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 120

sanitize:
	$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DLUM_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"

fuzz: deps
	scripts/fuzz.sh $(FUZZ_SECONDS)

bench: all
	bench/run.sh $(BUILD)/lumbasic

install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

deb:
	scripts/make-deb.sh

clean:
	rm -rf build build-asan build-fuzz build-deb
