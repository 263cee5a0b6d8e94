#!/usr/bin/env bash
# Renders the README's pictures into docs/screenshots/ by replaying the pointer timelines kept in
# docs/screenshots/timelines/ and picking the moments from each replay's trace, then the menu and
# the shop at other screen shapes (a tall phone, a tablet, a landscape window).
#   tools/screenshots.sh            render from the committed timelines
#   tools/screenshots.sh --record   play the timelines anew with the autoplayer first
# Needs the release build (./run or ./test makes it); no display is needed.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/release/goalrush
out=docs/screenshots
timelines=$out/timelines
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
[ -x "$bin" ] || { echo "screenshots: build the game first (cmake --preset release && cmake --build --preset release)" >&2; exit 2; }

# A fresh player each time, so every run starts from level 1 with the consent question.
run() { local data; data=$(mktemp -d -p "$scratch"); "$bin" --data "$data" --seed 1 "$@" 2>"$scratch/stderr" || { cat "$scratch/stderr" >&2; exit 1; }; }

# The save: the first stroke of a clumsy player whose seeded hand sends it at the keeper's dive
# (a one-shot clumsy run is a plain game from start to result, so its timeline replays).
save_seed=31
if [ "${1:-}" = "--record" ]; then
  run --headless --bot win --levels 5 --record-input "$timelines/win.json" >/dev/null
  run --headless --bot lose-miss --levels 1 --record-input "$timelines/miss.json" >/dev/null
  run --headless --bot clumsy --levels 1 --attempts 1 --seed "$save_seed" --record-input "$timelines/save.json" >/dev/null
fi

# When the first trace line matching a pattern happened, plus an offset, in seconds of the run
# (its frame at the fixed 1/120 s: --at counts real seconds like the timelines, while the trace's
# "t" is game time, which stands still while an ad is up).
moment() {
  local trace=$1 pattern=$2 offset=$3 line
  line=$(grep -m1 -E "$pattern" "$trace") || { echo "screenshots: no '$pattern' in the replay" >&2; exit 1; }
  echo "$line" | sed -E 's/.*"frame":([0-9]+).*/\1/' | awk -v o="$offset" '{ printf "%.3f", $1 / 120 + o }'
}

shot() { # name timeline seconds [more arguments]
  local name=$1 timeline=$2 at=$3
  shift 3
  run --input "$timelines/$timeline.json" --screenshot "$out/$name.png" --at "$at" "$@" >/dev/null
  echo "$out/$name.png at $at s"
}

# Each timeline is replayed for as many levels as it was played for.
run --headless --input "$timelines/win.json" --levels 5 --trace "$scratch/win.jsonl" >/dev/null
run --headless --input "$timelines/miss.json" --levels 1 --trace "$scratch/miss.jsonl" >/dev/null
run --headless --input "$timelines/save.json" --levels 1 --seed "$save_seed" --trace "$scratch/save.jsonl" >/dev/null
win=$scratch/win.jsonl
miss=$scratch/miss.jsonl
save=$scratch/save.jsonl

shot menu win "$(moment "$win" '"name":"consent","open":false' 0.25)"
shot kick win "$(moment "$win" '"ev":"kick"' -0.72)"
shot goal win "$(moment "$win" '"ev":"shot","answer":"goal"' 0.3)"
shot save save "$(moment "$save" '"ev":"shot","answer":"saved"' 0.25)" --seed "$save_seed"
shot win win "$(moment "$win" '"name":"win","open":true' 1.0)"
shot run win "$(moment "$win" '"ev":"level_started","index":5' 4.4)"
shot lose miss "$(moment "$miss" '"name":"lose","open":true' 0.8)"

# Other shapes: a player who has answered the consent question before (so the menu is up at once),
# the menu half a second in, and the shop opened by a tap on its button where the UI dump says it is.
prepared=$(mktemp -d -p "$scratch")
run --headless --data "$prepared" --bot win --seconds 0.3 >/dev/null
fresh() { local data; data=$(mktemp -d -p "$scratch"); cp -r "$prepared/." "$data"; echo "$data"; }
for size in 1080x2400 1536x2048 1920x1080; do
  width=${size%x*} height=${size#*x}
  "$bin" --data "$(fresh)" --size "$size" --headless --seconds 0.3 --ui-dump "$scratch/menu.json" 2>"$scratch/stderr" ||
    { cat "$scratch/stderr" >&2; exit 1; }
  button=$(grep '"name":"Canvas/Menu/ShopButtons/Skins"' "$scratch/menu.json") ||
    { echo "screenshots: no shop button in the menu at $size" >&2; exit 1; }
  # The button's middle as fractions of the screen, the timeline's coordinates.
  read -r x y < <(echo "$button" | sed -E 's/.*"rect":\[([^]]*)\].*/\1/' |
    awk -F, -v w="$width" -v h="$height" '{ printf "%.4f %.4f\n", ($1 + $3 / 2) / w, ($2 + $4 / 2) / h }')
  printf '{"events":[{"t":0.3,"pointer":"down","x":%s,"y":%s},{"t":0.35,"pointer":"up"}]}\n' "$x" "$y" >"$scratch/shop.json"
  "$bin" --data "$(fresh)" --size "$size" --screenshot "$out/menu-$size.png" --at 0.5 >/dev/null 2>"$scratch/stderr" ||
    { cat "$scratch/stderr" >&2; exit 1; }
  "$bin" --data "$(fresh)" --size "$size" --input "$scratch/shop.json" --screenshot "$out/shop-$size.png" --at 0.9 \
    >/dev/null 2>"$scratch/stderr" || { cat "$scratch/stderr" >&2; exit 1; }
  echo "$out/menu-$size.png and $out/shop-$size.png"
done
