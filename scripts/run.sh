#!/usr/bin/env bash
# Installs what is needed, builds, and starts Quorvane. When no other server is
# set (the "server_url" preference, or QUORVANE_SERVER_URL), a local development
# server with demo accounts is started on 127.0.0.1:8181 first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_TESTS=OFF -DQUORVANE_BENCH=OFF >/dev/null
cmake --build build

conf="${XDG_CONFIG_HOME:-$HOME/.config}/Quorvane/Quorvane.conf"
if [ -n "${QUORVANE_SERVER_URL:-}" ]; then
  # Stores the address as the client's own "server_url" preference.
  mkdir -p "$(dirname "$conf")"
  touch "$conf"
  grep -q '^\[General\]' "$conf" || printf '[General]\n%s' "$(cat "$conf")" > "$conf"
  sed -i '/^server_url=/d' "$conf"
  sed -i "/^\[General\]/a server_url=${QUORVANE_SERVER_URL}" "$conf"
fi
stored=""
[ -f "$conf" ] && stored=$(sed -n 's/^server_url=//p' "$conf" | head -n1)
dev_pid=""
if [ -z "$stored" ] || [ "$stored" = "http://127.0.0.1:8181" ]; then
  ./build/tests/fake/quorvane-dev-server 8181 &
  dev_pid=$!
  trap '[ -n "$dev_pid" ] && kill "$dev_pid" 2>/dev/null || true' EXIT
  sleep 1
fi
./build/src/host/quorvane "$@"
