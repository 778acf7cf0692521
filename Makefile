# Two entry points: `make play` and `make test`. Both install what is missing first.
# `make web` builds the browser version into build-web/, `make web-serve` serves it locally.
BUILD ?= build
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: play test deps build clean format web web-deps web-serve

deps:
	@scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/bexani $(ARGS)

test: build
	cd $(BUILD) && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ctest --output-on-failure -j $(JOBS)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

# The browser build: its C libraries come from Debian's sources, built once into a cache folder
# outside the checkout (scripts/build-web-deps.sh) and reused by every later build.
WEB_BUILD ?= build-web
web-deps:
	@scripts/install-deps.sh --web

web: web-deps
	prefix=$$(JOBS=$(JOBS) scripts/build-web-deps.sh) && \
	  emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DBEXANI_WEB_PREFIX=$$prefix
	cmake --build $(WEB_BUILD) -j $(JOBS)

web-serve: web
	@echo "serving $(WEB_BUILD)/ on http://127.0.0.1:8000/"
	cd $(WEB_BUILD) && /usr/bin/python3 -m http.server 8000 --bind 127.0.0.1

clean:
	rm -rf $(BUILD) $(WEB_BUILD)
