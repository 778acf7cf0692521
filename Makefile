# Two entry points: `make play` and `make test`. Both install what is missing first.
# `make web` builds the browser version into build-web/, `make web-serve` serves it locally.
BUILD ?= build
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: play test soak deps build clean format web web-deps web-serve

deps:
	@scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/bexani $(ARGS)

test: build
	cd $(BUILD) && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ctest --output-on-failure -j $(JOBS)

# A long monkey run: a million random events over the whole game (SOAK_EVENTS, SOAK_SEED).
SOAK_EVENTS ?= 1000000
SOAK_SEED ?= 1
soak: build
	SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./$(BUILD)/monkey --events $(SOAK_EVENTS) \
	  --seed $(SOAK_SEED) --seeds 20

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
