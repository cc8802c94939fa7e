#!/bin/sh
# The probe against the scripted fake server, as people run it: usage check_push_probe.sh PROBE SERVER SCRIPT.
set -eu
probe=$1
server=$2
script=$3
out=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$out"' EXIT
"$server" --port 0 --script "$script" --lifetime 30 >"$out/server" 2>&1 &
pid=$!
port=
for _ in $(seq 1 100); do
  port=$(sed -n 's/^listening on \([0-9]*\)$/\1/p' "$out/server")
  [ -n "$port" ] && break
  sleep 0.05
done
[ -n "$port" ] || { echo "server did not start"; cat "$out/server"; exit 1; }
"$probe" --port "$port" --seconds 1 >"$out/probe"
cat "$out/probe"
grep -q '^push 10006 5 bytes$' "$out/probe"
grep -q '^push 10004 168 bytes$' "$out/probe"
[ "$(tail -n 1 "$out/probe")" = "battles 7 golden 150 level 13" ]
