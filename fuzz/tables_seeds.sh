#!/bin/sh
# tables_seeds.sh OUT: the sample table set as fuzz_tables seeds, each file after the byte of its
# place in the load order.
set -eu
out="$1"
src="$(cd "$(dirname "$0")/../tests/fixtures/config/configuration" && pwd)"
mkdir -p "$out"
i=0
for f in EquipConfig MapConfig ItemConfig TaskConfig MonsterConfig PetConfig SkillViewConfig JobDesConfig \
  VipConfig AllianceConfig PlayerUpLevelConfig BuffConfig GodlyConfig RankNameConfig PayProductConfig \
  DictionaryConfig SecondaryJobConfig GemstoneConfig BuyCostConfig BattleParameterConfig \
  ActivityRewardsConfig SevenSignConfig FestivalRewardConfig FestivalInfoConfig SuitAttrConfig CityConfig \
  ErrorCodeConfig TurnTableConfig TurnTableRankRewardConfig; do
  { printf "\\$(printf '%03o' "$i")"; cat "$src/$f.txt"; } > "$out/$f"
  i=$((i + 1))
done
