#!/bin/sh
# Sends a heartbeat through wire_tool to a fake game server on a loopback port of its choosing.
# usage: check_send.sh WIRE_TOOL FAKE_GAME_SERVER SCRIPT
set -u
out=$(mktemp)
"$2" --port 0 --script "$3" >"$out" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$out"' EXIT
port=""
tries=0
while [ -z "$port" ] && [ "$tries" -lt 50 ]; do
  port=$(sed -n 's/^listening on //p' "$out")
  [ -n "$port" ] || sleep 0.1
  tries=$((tries + 1))
done
[ -n "$port" ] || { echo "fake server did not start"; exit 1; }
"$1" send --port "$port" --wait 500 20009 0800
