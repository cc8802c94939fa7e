#!/bin/sh
# Acceptance checks of config_probe: check_config_probe.sh PROBE CASE. Prints the difference on failure.
set -u
# The sample table set, found from this script's own folder.
S="$(cd "$(dirname "$0")/../../tests/fixtures/config" && pwd)"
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
equipment-views)
  mkdir -p "$R/configuration"
  printf 'id\tlevel\tgodlyAttr\tisSuit\tpart\tsuitSameName\n1\t30\t3_1\t0\t1\t0\n2\t40\t3_1|5_2\t0\t1\t0\n3\t30\t3_1\t0\t1\t0\n5\t30\t\t7\t1\t2\n7\t35\t\t7\t2\t2\n9\t35\t\t7\t5\t1\n11\t40\t\t7\t6\t3\n' > "$R/configuration/EquipConfig.txt"
  expect "$("$P" --res "$R" --writable "$W" art-view 30)" "3 1 2"
  expect "$("$P" --res "$R" --writable "$W" suit-map 30 0)" "7: 7"
  expect "$("$P" --res "$R" --writable "$W" suit-map 30 7)" "7: 7 9 11"
  expect "$("$P" --res "$R" --writable "$W" suit-view 30)" "7"
  expect "$("$P" --res "$R" --writable "$W" suit-by-id 7 30 0)" "9 5"
  expect "$("$P" --res "$R" --writable "$W" suit-by-id 7 30 1)" "9 7 11"
  expect "$("$P" --res "$R" --writable "$W" art-view 2147483647)" ""
  ;;
city-task)
  mkdir -p "$R/configuration"
  printf 'id\tleaderReward\tsubLeaderReward\tmemberReward\n1\t\t10000_1002_500\t30005_7001_2\n' > "$R/configuration/CityConfig.txt"
  expect "$("$P" --res "$R" --writable "$W" record CityConfig.txt 1 | grep rewardInfo)" "rewardInfo=(1,1002,500) (3,7001,2)"
  printf 'id\trewardInfo\n1\t30005_7001_2\n' > "$R/configuration/TaskConfig.txt"
  expect "$("$P" --res "$R" --writable "$W" record TaskConfig.txt 1 | grep rewardInfo)" "rewardInfo=(30005,7001,2)"
  expect "$("$P" --res "$R" --writable "$W" record TaskConfig.txt 2)" "null"
  ;;
product)
  mkdir -p "$R/configuration"
  printf 'id\tproductId\n1\t5\n2\t2\n3\t9\n' > "$R/configuration/PayProductConfig.txt"
  expect "$("$P" --res "$R" --writable "$W" product-at 0 | grep productId)" "productId=2"
  expect "$("$P" --res "$R" --writable "$W" product-at 2 | grep productId)" "productId=9"
  expect "$("$P" --res "$R" --writable "$W" product-at 3)" "null"
  expect "$("$P" --res "$R" --writable "$W" product-at -1)" "null"
  ;;
vip-wheel)
  mkdir -p "$R/configuration"
  printf 'id\tbossCount\r\n0\t5\r\n\r\n1\t6\r\n' > "$R/configuration/VipConfig.txt"
  expect "$("$P" --res "$R" --writable "$W" record VipConfig.txt 0 | grep bossCount)" "bossCount=5"
  printf 'id\treward\n1\t5\n' > "$R/configuration/TurnTableConfig.txt"
  expect "$("$P" --res "$R" --writable "$W" record TurnTableConfig.txt 1 | grep rewardInfor)" "rewardInfor=(0,0,0)"
  ;;
registry)
  expect "$("$P" --res "$S" --writable "$W" load | tail -n 1)" "loaded 29/29"
  expect "$("$P" --res "$S" --writable "$W" load | head -n 3)" "EquipConfig.txt	ok
MapConfig.txt	ok
ItemConfig.txt	ok"
  expect "$("$P" --res "$S" --writable "$W" record ItemConfig.txt 9001 | grep name=)" "name=普通碎片"
  mkdir -p "$W/Resource/configuration"
  printf 'id\tname\r\n9001\t测试碎片\r\n' > "$W/Resource/configuration/ItemConfig.txt"
  expect "$("$P" --res "$S" --writable "$W" record ItemConfig.txt 9001 | grep name=)" "name=测试碎片"
  # Without the word table the other 28 load and no word refuses a name.
  mkdir -p "$R/configuration"
  cp "$S"/configuration/*.txt "$R/configuration/"
  rm "$R/configuration/DictionaryConfig.txt"
  printf '' > "$R/configuration/BuffConfig.txt"
  expect "$("$P" --res "$R" --writable "$T/w2" load | grep -v '	ok$')" "BuffConfig.txt	unreadable
DictionaryConfig.txt	missing
loaded 27/29"
  expect "$("$P" --res "$R" --writable "$T/w2" name-check 坏词abc 7)" "0"
  expect "$("$P" --res "$S" --writable "$T/w2" name-check 坏词abc 7)" "3"
  ;;
names)
  expect "$("$P" --res "$S" --writable "$W" name-check "$(printf '\360\237\230\200')" 7)" "3"
  expect "$("$P" --res "$S" --writable "$W" name-check 一二三四五六七 7)" "0"
  expect "$("$P" --res "$S" --writable "$W" name-check 一二三四五六七八 7)" "2"
  expect "$("$P" --res "$S" --writable "$W" name-check '' 7)" "1"
  expect "$("$P" --res "$S" --writable "$W" name-check "$(printf 'ab\344')" 7)" "3"
  expect "$("$P" text-count "$(printf 'ab\344')")" "3"
  expect "$("$P" --res "$S" --writable "$W" dirty xaby)" "1"
  expect "$("$P" --res "$S" --writable "$W" dirty xAby)" "0"
  expect "$("$P" --res "$S" --writable "$W" filter abxab)" "**x**"
  expect "$("$P" --res "$S" --writable "$W" filter x坏词)" "x******"
  expect "$("$P" --res "$S" --writable "$W" error 999999; echo x)" "
x"
  expect "$("$P" --res "$S" --writable "$W" error 1001)" "角色名已存在"
  ;;
*)
  echo "unknown case $2"
  exit 2
  ;;
esac
echo ok
