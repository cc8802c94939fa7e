#!/bin/sh
# Acceptance checks of config_probe: check.sh PROBE CASE. Prints the difference on failure.
set -u
# The probe may be named relative to the caller's folder.
P="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
W="$T/writable"
R="$T/res"
mkdir -p "$W" "$R"
# The commands without --writable would otherwise make the default folder in $HOME.
export XDG_DATA_HOME="$T/xdg"
cd "$T" || exit 1

expect() {
  if [ "$1" != "$2" ]; then
    printf 'expected:\n%s\ngot:\n%s\n' "$2" "$1"
    exit 1
  fi
}

case "$2" in
parse)
  printf 'id\tname\r\n1\tA\r\n2\tB' > t.txt
  expect "$("$P" parse t.txt id name)" "rows 2
0 id=1 name=A
1 id=2 name=B"
  printf '\357\273\277id\n7\n\n' > b.txt
  expect "$("$P" parse b.txt id)" "rows 2
0 id=7
1 id="
  ;;
path)
  mkdir -p "$R/configuration"
  printf 'id\n1\n' > "$R/configuration/ItemConfig.txt"
  expect "$("$P" --res "$R" --writable "$W" path ItemConfig.txt)" "$R/configuration/ItemConfig.txt"
  mkdir -p "$W/Resource/configuration"
  cp "$R/configuration/ItemConfig.txt" "$W/Resource/configuration/"
  expect "$("$P" --res "$R" --writable "$W" path ItemConfig.txt)" "$W/Resource/configuration/ItemConfig.txt"
  expect "$("$P" --res "$R" --writable "$W" path NoSuch.txt; echo x)" "
x"
  ;;
writable)
  expect "$("$P" --writable "$W" writable-paths serverConfig.txt)" "$W/Common/serverConfig.txt
$W/Resource/
$W/Resource/serverConfig.txt"
  expect "$("$P" --writable "$W" writable-paths ../x; echo x)" "
$W/Resource/

x"
  ;;
reward)
  expect "$("$P" reward triple '10000_1001_50|30000_2005_3||40000_150|-10000_1_1')" "(1,1001,50) (3,2005,3) (-1,1,1)"
  expect "$("$P" reward pair '5_1500|7_20|5')" "(5,1500) (7,20)"
  ;;
version)
  expect "$("$P" version 2..5)" "2 0 5"
  expect "$("$P" version 1.2.)" "1 0 0"
  expect "$("$P" escape '&lt;"')" "&amp;lt;&quot;"
  ;;
*)
  echo "unknown case $2"
  exit 2
  ;;
esac
echo ok
