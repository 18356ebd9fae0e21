# Two commands: `make run` and `make test`. Both install missing Debian packages first.
PKGS := cmake g++ make pkg-config qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql libpq-dev postgresql \
        fonts-noto-cjk qt6-translations-l10n libbenchmark-dev libsqlite3-dev sqlite3 \
        qt6-charts-dev libfreexl-dev libxlsxwriter-dev zlib1g-dev locales
BUILD := build
JOBS ?= 2

.PHONY: deps build run test bench clean

deps:
	@missing=""; for p in $(PKGS); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
	  else \
	    echo "缺少软件包，请以 root 身份运行:"; echo "  apt-get install -y$$missing"; exit 1; \
	  fi; \
	fi
	@# The tests run the program and a server in Chinese too.
	@if ! locale -a 2>/dev/null | grep -qi '^zh_CN.utf-\?8$$'; then \
	  if [ "$$(id -u)" = 0 ]; then localedef -i zh_CN -f UTF-8 zh_CN.UTF-8; \
	  else echo "没有 zh_CN.UTF-8 语言环境（中文环境下的测试将跳过）：localedef -i zh_CN -f UTF-8 zh_CN.UTF-8"; fi; \
	fi

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)
	cmake --build $(BUILD) -j$(JOBS)

run: build
	@[ -f shop/data.mdb ] || $(BUILD)/bin/newshop shop --demo
	cd shop && ../$(BUILD)/bin/shop

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

bench: build
	@for b in $(BUILD)/bin/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD)
