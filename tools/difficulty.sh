#!/usr/bin/env bash
# Measures the difficulty curve and draws it: the goal rate of each level for the clumsy bot (a
# hurried beginner's seeded strokes after an unhindered run, the same strokes at every level) and
# for the win bot (which reads the keeper and shoots past him, over several seeds), written as a
# table to docs/difficulty.tsv and as a plot to docs/difficulty.png.
#   tools/difficulty.sh                 30 clumsy shots a level, the win bot with seeds 1 to 5
#   tools/difficulty.sh ATTEMPTS SEEDS  other counts (the table says which were used)
# Needs the release build (./run or ./test makes it) and gnuplot, which it installs the way
# ./run installs the build's packages (as root with apt-get, otherwise it prints the line to run).
set -euo pipefail
cd "$(dirname "$0")/.."
attempts=${1:-30}
seeds=${2:-5}
bin=build/release/goalrush
out=docs
[ -x "$bin" ] || { echo "difficulty: build the game first (cmake --preset release && cmake --build --preset release)" >&2; exit 2; }

if ! command -v gnuplot >/dev/null 2>&1; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "difficulty: the plot needs gnuplot; install it with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y gnuplot-nox" >&2
    exit 1
  fi
  echo "installing: gnuplot-nox" >&2
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq gnuplot-nox >/dev/null
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# A fresh player each time: level 1 first, the consent question, the first ad.
run() { local data; data=$(mktemp -d -p "$scratch"); "$bin" --headless --data "$data" "$@" 2>"$scratch/stderr" || { cat "$scratch/stderr" >&2; exit 1; }; }

# "level 3: 25 of 30 shots scored (83 %), 5 saved, 0 missed, 0 hidden from view"
run --bot clumsy --seed 1 --attempts "$attempts" >"$scratch/clumsy.txt"
# "level 3: won in 12.85 s (1.00 s after the kick)" or "level 3: lost by a ..."; a lost level is
# played again, so a level can have more than one line in a run.
for seed in $(seq 1 "$seeds"); do
  run --bot win --levels 15 --seed "$seed" >>"$scratch/win.txt"
done

awk -v attempts="$attempts" -v seeds="$seeds" '
  FNR == NR && /^level [0-9]+: [0-9]+ of [0-9]+ shots/ {
    split($2, l, ":"); level = l[1] + 0; goals[level] = $3; shots[level] = $5; if (level > last) last = level; next }
  FNR != NR && /^level [0-9]+: / {
    split($2, l, ":"); level = l[1] + 0; played[level]++; if ($3 == "won") won[level]++; next }
  END {
    printf "# goal rate by level: the clumsy bot (%d seeded beginner strokes a level, seed 1) and the win bot (seeds 1 to %d)\n", attempts, seeds
    printf "level\tclumsy_goals\tclumsy_shots\tclumsy_rate\twin_goals\twin_shots\twin_rate\n"
    for (level = 1; level <= last; level++)
      printf "%d\t%d\t%d\t%.1f\t%d\t%d\t%.1f\n", level, goals[level], shots[level], 100 * goals[level] / shots[level],
             won[level], played[level], played[level] ? 100 * won[level] / played[level] : 0
  }' "$scratch/clumsy.txt" "$scratch/win.txt" >"$out/difficulty.tsv"

gnuplot <<EOF
set terminal pngcairo size 900,520 font "DejaVu Sans,12" noenhanced
set output "$out/difficulty.png"
set title "Goal rate by level"
set xlabel "level"
set ylabel "goals (%)"
set xrange [0.5:15.5]
set yrange [0:105]
set xtics 1
set ytics 10
set grid ytics lc rgb "#dddddd"
set key bottom left box opaque
set datafile separator "\t"
set arrow from 0.5,85 to 15.5,85 nohead dt 3 lc rgb "#7a9e7e"
set arrow from 0.5,40 to 15.5,40 nohead dt 3 lc rgb "#c97b63"
set label "level 1: at least 85 %" at 3.2,88 tc rgb "#5c7d60"
set label "level 15: at most 40 %" at 8.6,36 tc rgb "#a35b45"
plot "$out/difficulty.tsv" using 1:7 skip 2 with linespoints lw 2 pt 7 lc rgb "#2a6f97" title "win bot (reads the keeper)", \
     "$out/difficulty.tsv" using 1:4 skip 2 with linespoints lw 2 pt 5 lc rgb "#e76f51" title "clumsy bot (a hurried beginner)"
EOF
cat "$out/difficulty.tsv"
echo "$out/difficulty.tsv and $out/difficulty.png"
