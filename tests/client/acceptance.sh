#!/usr/bin/env bash
# The client's command-line checks: start facts, life cycle, crash alert and stop request; the
# driver's commands over a run logged in to the local servers; and whole runs against the local
# fake servers through scripts/run-client.sh (the build folder is the one game_client lies in).
# Usage: acceptance.sh GAME_CLIENT CASE [FAKE_GAME_SERVER CONTENT_SERVER SOURCE_DIR]
set -uo pipefail
C="$1"
W=$(mktemp -d)
pids=()
stop_demo_servers() { :; }
cleanup() {
  stop_demo_servers
  rm -rf "$W"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

case "$2" in
  start)
    out=$("$C" --headless --writable "$W" --seconds 1 --script dump 2>"$W/err") || fail "status $?"
    # The engine's log goes to standard error: standard output holds only the program's own lines.
    grep -q '^Engine: ' <<<"$out" && fail "engine log on standard output"
    grep -q '^Engine: channel: ' "$W/err" || fail "no engine log on standard error"
    grep -qx 'platform=10007' <<<"$out" || fail "platform"
    grep -qE '^device_id=iOS_[0-9A-F-]{36}$' <<<"$out" || fail "device id"
    grep -qx 'fonts=17' <<<"$out" || fail "fonts"
    grep -qx 'design=640x960 show_all' <<<"$out" || fail "design"
    grep -qx "search_path\[0\]=$W/Resource/" <<<"$out" || fail "search path 0"
    grep -qx "search_path\[1\]=$W/Resource/data/" <<<"$out" || fail "search path 1"
    grep -qx "search_path\[17\]=$(dirname "$C")/data/" <<<"$out" || fail "search path 17"
    id=$(grep '^device_id=' <<<"$out")
    again=$("$C" --headless --writable "$W" --seconds 1 --script dump 2>/dev/null) || fail "second status"
    grep -qx "$id" <<<"$again" || fail "second id"
    grep -qx 'font_copy=kept' <<<"$again" || fail "font kept"
    # A writable folder the client makes itself is the owner's only: it holds payment orders.
    "$C" --headless --writable "$W/made/here" --seconds 1 --script dump >/dev/null 2>&1 || fail "made folder status"
    [[ "$(stat -c %a "$W/made/here")" == 700 ]] || fail "made folder mode $(stat -c %a "$W/made/here")"
    ;;
  lifecycle)
    out=$("$C" --headless --writable "$W" --script 'background; foreground' 2>/dev/null) || fail "status"
    grep -q '^event=0 animation=stopped' <<<"$out" || fail "event 0"
    grep -q '^reminder fire=+86400 repeat=day badge=1' <<<"$out" || fail "reminder"
    grep -q '^event=1 animation=running .*reminders=0' <<<"$out" || fail "event 1"
    grep -q "^run_end exit=0 " <<<"$out" || fail "run_end"
    ;;
  box)
    out=$(cd "$W" && "$C" --headless --writable "$W" --script 'box 3 测试; dump; shot b.png; tap box:cancel; dump' 2>/dev/null) ||
      fail "status"
    first=$(sed -n '1,/^box_answer=/p' <<<"$out")
    rest=$(sed -n '/^box_answer=/,$p' <<<"$out")
    box=$(grep -E '^child\[[0-9]+\] .*class=CMessageBox' <<<"$first" | head -1 | sed -E 's/^(child\[[0-9]+\]).*/\1/')
    [[ -n $box ]] || fail "no box in the first dump"
    grep -qxF "$box.text[0]=提示" <<<"$first" || fail "title"
    grep -qF "=测试" <<<"$(grep -F "$box.text[" <<<"$first")" || fail "text"
    grep -qx 'box_answer=2' <<<"$out" || fail "answer"
    grep -q 'class=CMessageBox' <<<"$rest" && fail "box still there"
    [[ $(head -c 8 "$W/b.png" | od -An -c | tr -d ' ') == '211PNG\r\n032\n' ]] || fail "b.png is no PNG"
    grep -q "^run_end exit=0 " <<<"$out" || fail "run_end"
    ;;
  signals)
    "$C" --headless --writable "$W" --self-test-signal SEGV >/dev/null 2>"$W/err"
    [[ $? -eq 139 ]] || fail "SEGV status"
    grep -q '游戏遇到严重的问题(code = 11)' "$W/err" || fail "SEGV text"
    "$C" --headless --writable "$W" --self-test-signal BUS >/dev/null 2>"$W/err"
    [[ $? -eq 135 ]] || fail "BUS status"
    grep -q '(code = 7)' "$W/err" || fail "BUS text"
    # A stop request while running, then one in the middle of start-up: both are a quit. The
    # request waits for the client's first line, so a slow start on a loaded machine never sees
    # it before main has installed its handlers.
    for pause in 1 0; do
      coproc CLIENT { exec "$C" --headless --writable "$W" --seconds 60 2>&1; }
      pid=$CLIENT_PID
      while read -r line <&"${CLIENT[0]}"; do
        [[ $line == mode=* ]] && break
      done
      sleep "$pause"
      kill -TERM "$pid"
      cat <&"${CLIENT[0]}" >"$W/out"
      wait "$pid"
      [[ $? -eq 0 ]] || fail "TERM status after ${pause}s"
      grep -q '游戏' "$W/out" && fail "TERM alert"
    done
    "$C" --headless --writable "$W" --bogus >/dev/null 2>&1
    [[ $? -eq 2 ]] || fail "bad option status"
    ;;
  driver)
    # A bad command: its place and expected form, status 2; --fps and --draw-every with their
    # bounds and window.
    "$C" --headless --writable "$W" --script 'wait 1; drag X.y 10 x 1' >/dev/null 2>"$W/err"
    [[ $? -eq 2 ]] || fail "bad command status"
    grep -q 'command 2: expected drag TARGET DX DY S' "$W/err" || fail "bad command message"
    for bad in "--headless --fps 0" "--headless --fps 241" "--headless --fps x" "--fps 64" \
      "--headless --draw-every 0" "--headless --draw-every 61" "--headless --draw-every x" "--draw-every 4"; do
      # shellcheck disable=SC2086
      "$C" $bad --writable "$W" --script dump >/dev/null 2>&1
      [[ $? -eq 2 ]] || fail "accepted $bad"
    done
    # 64 frames a second: a second of frames is 1.000000 on the time of day; wall moves it.
    out=$("$C" --headless --writable "$W" --fps 64 \
      --script 'wall 0; wait 1; wall 0; wall 86400; toast 你好 2; registry' 2>/dev/null) || fail "fps status"
    now=($(sed -n 's/^wall now=//p' <<<"$out"))
    [[ ${#now[@]} -eq 3 ]] || fail "wall lines"
    delta() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6f", b - a }'; }
    [[ $(delta "${now[0]}" "${now[1]}") == 1.000000 ]] || fail "a second of frames: ${now[*]}"
    [[ $(delta "${now[1]}" "${now[2]}") == 86400.000000 ]] || fail "wall 86400: ${now[*]}"
    grep -qx 'toast_shown seconds=2 colour=255,255,255 text=你好' <<<"$out" || fail "toast line"
    [[ $(grep -c '^registry delegates=[0-9]* observers=[0-9]*$' <<<"$out") -eq 1 ]] || fail "registry line"
    grep -q '^run_end exit=0 ' <<<"$out" || fail "fps run_end"

    # The home page fixture over the demo's servers, a map change answered by a field of the
    # request and a marquee pushed after the login chain.
    [[ $# -ge 5 ]] || fail "driver needs FAKE_GAME_SERVER CONTENT_SERVER SOURCE_DIR"
    cat >"$W/map.script" <<'SCRIPT'
scenario login
player maxMapId 1001
player mapId 0
on 30011 if mapId 1001 reply 30012 text 'mapId: 1001'
on 30011 close
at 1 push 10013 text 'id: 1 count: 2 content: "<p>#1 测试</p>" priority: 0'
SCRIPT
    source "$5/scripts/demo-servers.sh"
    start_demo_servers "$W" "$W/map.script" "$3" "$4" "$5" || fail "servers"
    L="$(cat "$5/tests/fixtures/client/home.cmds")"
    out=$("$C" --headless --draw-every 4 --writable "$W/writable" --script \
      "$L; reach; open 141; wait 1.5; dump; tap @5,5; wait 1; open 114; wait 1; dump; tap CMapPage@0.onEnterBattlePageClick; wait 5" \
      2>/dev/null) || fail "home status: $(tail -3 <<<"$out")"
    grep -q '^reach ' <<<"$out" || fail "no reach lines"
    grep '^reach ' <<<"$out" | grep -qv ' ok$' && fail "home out of reach: $(grep '^reach ' <<<"$out" | grep -v ' ok$')"
    grep -qx 'open=141 class=CHelp' <<<"$out" || fail "open 141"
    grep -qx 'top_page=CHelp tag=-1' <<<"$out" || fail "help on top"
    grep -q '^node name=title class=CCLabelTTF visible=1 .*size=28 ' <<<"$out" || fail "help title"
    grep -q '^node name=list_node class=CCNode visible=1 rows=1$' <<<"$out" || fail "map rows"
    grep -qx 'send cmd=30011 overlay=0 resend=0 text {mapId: 1001}' <<<"$out" || fail "map request"
    grep -q 'send #1 cmd 30012 .* text {mapId: 1001}' "$W/game_server.log" || fail "map answer"
    grep -q 'send #1 cmd 10013 .*content: "<p>#1 测试</p>"' "$W/game_server.log" || fail "marquee push"
    grep -q '^run_end exit=0 ' <<<"$out" || fail "home run_end"
    ;;
  demo)
    # Every feature of the home page walked headless against the demo's servers
    # (scripts/demo-walk.sh): no request left without its answer, none timed out.
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
    build="$(cd "$(dirname "$C")/.." && pwd)"
    # At 20 frames a second, two of them drawn: the walk's waits are in virtual time, and drawing
    # its frames was most of its time under the sanitizers (page pictures draw their own).
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY bash "$root/scripts/demo-walk.sh" "$build" --runs "$W" --fps 20 \
      --draw-every 10) ||
      fail "walk: $(tail -3 <<<"$out")"
    grep -q '^requests=[0-9]* pages=[0-9]* ' <<<"$out" || fail "no summary"
    ;;
  exit)
    # An exit asked in game, inside a frame: the run ends after that frame with the status
    # asked, and the connection, the HTTP worker and the director are ended before main returns.
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
    build="$(cd "$(dirname "$C")/.." && pwd)"
    script="until tag:4 30; wait 3; tap CAnnouncementPage.btnClose; tap Login.onStartGame; until tag:20 30; wait 1"
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY bash "$root/scripts/run-client.sh" "$build" --runs "$W" --draw-every 4 \
      --game-script "$root/tests/fixtures/net/battle.script" --script "$script; exit 5; dump" 2>"$W/err")
    status=$?
    [[ $status -eq 5 ]] || fail "status $status: $(tail -3 "$W/err")"
    grep -qx 'found tag:20' <<<"$out" || fail "no main scene"
    grep -qE '^run_end exit=5 .*in_game=1 pay_rows=0$' <<<"$out" || fail "run_end"
    grep -q '^child\[' <<<"$out" && fail "a command ran after the exit"
    grep -qx 'shutdown status=5 network=stopped http=stopped director=ended' <<<"$out" || fail "shutdown: $(tail -2 <<<"$out")"
    grep -qE 'ERROR: (Address|Undefined|Leak)Sanitizer|runtime error' "$W/err" && fail "sanitizer: $(grep -m3 -E 'Sanitizer|runtime error' "$W/err")"
    ;;
  battle)
    # Logs in, follows the fight tutorial's prompts to the battle button, enters the idle battle
    # page and dumps it once the queued fight (tests/fixtures/net/battle.script) has been played.
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
    build="$(cd "$(dirname "$C")/.." && pwd)"
    ok="tap CGamePrompt.onOk; wait 0.5"
    script="until tag:4 30; wait 3; tap CAnnouncementPage.btnClose; tap Login.onStartGame; until tag:20 30; wait 1.5"
    script="$script; $ok; $ok; $ok; $ok; $ok; tap CMainBottomBanner.btnBattle; wait 1.5; dump; $ok; wait 12"
    script="$script; shot battle.png; dump"
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY bash "$root/scripts/run-client.sh" "$build" --runs "$W" --draw-every 4 \
      --game-script "$root/tests/fixtures/net/battle.script" --script "$script" 2>/dev/null) || fail "status $?"
    grep -q 'no_target' <<<"$out" && fail "a tap found no target"
    grep -qx 'found tag:20' <<<"$out" || fail "no main scene"
    # The tutorial's prompt on the battle page: the battle button took the player there.
    grep -qE '^child\[[0-9]+\]\.text\[0\]=好的这就是战斗界面了！' <<<"$out" || fail "battle page not entered"
    last=$(sed -n '/^shot=/,$p' <<<"$out")
    for line in '你遇到了 Lv.5 野狼 HP:300' '[1]勇者 使用 普通攻击 对 野狼 造成 120 点伤害' \
      '[2]野狼 使用 普通攻击 对 勇者 造成 150 点伤害 (暴击)' '[3]勇者 使用 普通攻击 对 野狼 造成 200 点伤害' \
      '战斗胜利!' '获得金币 : 50' '获得经验 : 30'; do
      grep -qF "=$line" <<<"$last" || fail "no fight line: $line"
    done
    grep -qE '^shot=.*/battle\.png ok$' <<<"$out" || fail "no shot"
    grep -qE '^run_end exit=0 .*in_game=1 pay_rows=0$' <<<"$out" || fail "run_end"
    ;;
  shop)
    # Logs in (the home fixture), opens the shop by the home page's tag-4 button against
    # tests/fixtures/net/shop.script, buys the whole offer and closes the shop.
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
    build="$(cd "$(dirname "$C")/.." && pwd)"
    L="$(cat "$root/tests/fixtures/client/home.cmds")"
    script="$L; tap CMainFrame.buttonGroupRow#4; wait 1; dump; shot shop.png; tap CFairPage3.onBuyAll; wait 1; dump"
    script="$script; tap CFairPage.onClickClose; wait 1; dump"
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY bash "$root/scripts/run-client.sh" "$build" --runs "$W" --draw-every 4 \
      --game-script "$root/tests/fixtures/net/shop.script" --script "$script" 2>/dev/null) || fail "status $?"
    grep -q 'no_target' <<<"$out" && fail "a tap found no target"
    D=$(sed -n 's/^run_dir=//p' <<<"$out")
    grep -q 'recv #1 cmd 70001 .*text {version: 0}' "$D/game_server.log" || fail "no 70001"
    grep -q 'recv #1 cmd 70003 .*text {type: 2 id: "0"}' "$D/game_server.log" || fail "no 70003"
    grep -q '^page=CFairPage tag=91 ' <<<"$out" || fail "no page line"
    dump() { awk -v want="$1" '/^top_page=/ { n++ } n == want' <<<"$out"; }
    first=$(dump 1)
    grep -q '^node name=silver .*text=3000000000$' <<<"$first" || fail "coins"
    grep -q '^node name=txtLucky .*text=幸运值: 35%$' <<<"$first" || fail "luck 35"
    grep -q '^node name=count .*text=x5$' <<<"$first" || fail "count"
    [[ $(grep -c '^node name=price ' <<<"$first") -eq 7 ]] || fail "prices"
    grep -qE '^shot=.*/shop\.png ok$' <<<"$out" || fail "no shot"
    [[ $(stat -c %s "$D/shots/shop.png") -gt 20000 ]] || fail "shop.png looks empty"
    grep -q '^floating colour=0,255,0 text=获得 普通碎片\*5$' <<<"$out" || fail "no bought line"
    grep -q '^node name=txtLucky .*text=幸运值: 40%$' <<<"$(dump 2)" || fail "luck 40"
    grep -q 'name=txtLucky' <<<"$(dump 3)" && fail "shop still open"
    grep -q '^node name=mainView class=CCNode visible=1$' <<<"$(dump 3)" || fail "main view hidden"
    grep -qE '^run_end exit=0 .*in_game=1 pay_rows=0$' <<<"$out" || fail "run_end"
    ;;
  forge)
    # Logs in (the home fixture) as a player who never smelted, opens the furnace by the home
    # page's tag-5 button against tests/fixtures/net/forge.script, answers the furnace guide's
    # dialogue (furnace-guide.cmds), smelts the six pieces chosen and opens forging.
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
    build="$(cd "$(dirname "$C")/.." && pwd)"
    L="$(cat "$root/tests/fixtures/client/home.cmds")"
    R="$(cat "$root/tests/fixtures/client/furnace-guide.cmds")"
    script="$L; tap CMainFrame.buttonGroupRow#5; wait 1; $R; dump; tap CEquipmentRefinementPopUp.onFirement; wait 1"
    script="$script; tap CGamePrompt.onOk; wait 1; tap CEquipmentRefinementPopUp.onGetEquiment; wait 1"
    script="$script; tap CGamePrompt.onOk; wait 1; dump"
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY bash "$root/scripts/run-client.sh" "$build" --runs "$W" --draw-every 4 \
      --game-script "$root/tests/fixtures/net/forge.script" --script "$script" 2>/dev/null) || fail "status $?"
    grep -q 'no_target' <<<"$out" && fail "a tap found no target"
    D=$(sed -n 's/^run_dir=//p' <<<"$out")
    dump() { awk -v want="$1" '/^top_page=/ { n++ } n == want - 1 || (n == want && /^top_page=/)' <<<"$out"; }
    grep -qx 'top_page=CEquipmentRefinementPopUp tag=-1' <<<"$(dump 1)" || fail "furnace not on top"
    # Six slots: the four white pieces (Lv.1), then the two green ones (Lv.10).
    popup=$(sed -n 's/^\(child\[[0-9]*\]\) .*class=CEquipmentRefinementPopUp .*/\1/p' <<<"$(dump 1)")
    slots=$(grep -F "$popup.text[" <<<"$(dump 1)" | sed -n 's/.*\]=\(Lv\..*\)/\1/p' | tr '\n' ' ')
    [[ "$slots" == "Lv.1 Lv.1 Lv.1 Lv.1 Lv.10 Lv.10 " ]] || fail "slots: $slots"
    ids='equipIds: 3010 equipIds: 3009 equipIds: 3008 equipIds: 3007 equipIds: 3006 equipIds: 3005'
    grep -q "recv #1 cmd 60025 .*text {$ids}" "$D/game_server.log" || fail "no 60025 with the six"
    grep -q '^floating colour=0,255,0 text=获得 5点强化精华$' <<<"$out" || fail "no essence line"
    grep -q 'recv #1 cmd 60027 .*text {version: 0}' "$D/game_server.log" || fail "no 60027"
    grep -qx 'top_page=CBuildingEquipPopUp tag=-1' <<<"$(dump 2)" || fail "forging not on top"
    grep -qE '^child\[[0-9]+\] tag=-1 z=[0-9]+ class=CBuildingEquipPopUp visible=1$' <<<"$(dump 2)" || fail "forging hidden"
    grep -qE '^run_end exit=0 .*in_game=1 pay_rows=0$' <<<"$out" || fail "run_end"
    ;;
  *) fail "unknown case $2" ;;
esac
echo ok
