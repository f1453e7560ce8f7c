#!/bin/bash
# What a study adds to its members, measured on the earth dam of the examples:
#   bench/study_overhead.sh BUILD_DIR [MEMBERS] [BIG_SPACING]
# 1. the dam solved by seepage_solver alone, MEMBERS times one after another;
# 2. a study of MEMBERS dam members with --jobs 1: the cost per member above
#    the solve (planning, writing the input, starting the processes,
#    gathering), as a share of the solve;
# 3. the same study with --jobs 2, against MEMBERS x the single-member time;
# 4. one member of the dam on a fine gmsh mesh (BIG_SPACING m, default
#    0.035 m: about 100,000 nodes) with the AMG solver, giving members per
#    hour on one machine.
# Each step gives wall-clock seconds and the processor seconds (user + system,
# the programs started included): on a loaded machine the second is the
# steadier measure of what the study adds.
set -eu
build=$(cd "${1:?usage: $0 BUILD_DIR [MEMBERS] [BIG_SPACING]}" && pwd)
members=${2:-200}
spacing=${3:-0.035}
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
TIMEFORMAT='%R %U %S'
# "wall cpu" seconds of a command (its output discarded)
timed() {
  local t
  t=$( { time "$@" >/dev/null 2>&1; } 2>&1 | tail -1)
  echo "$t" | awk '{ printf "%s %s\n", $1, $2 + $3 }'
}
calc() { echo "$1" | bc -l; }

cp "$src"/examples/studies/DAM.tpl "$src"/examples/earth_dam/WORK.LST "$work"/
cp "$src"/examples/earth_dam/DAM.DAT "$work"/
mkdir -p "$work"/alone
cp "$work"/WORK.LST "$work"/alone/

alone() { for _ in $(seq "$members"); do "$build"/seepage_solver "$work"/DAM.DAT --dir "$work"/alone -q; done; }
echo "1. seepage_solver alone on DAM.DAT, $members runs"
read -r wall cpu < <(timed alone)
single=$(calc "$wall / $members")
single_cpu=$(calc "$cpu / $members")
printf '   %.3f s per run (%.3f s of processor)\n' "$single" "$single_cpu"

cat >"$work"/study.toml <<TOML
[model]
template = "DAM.tpl"
work_list = "WORK.LST"
[sampling]
method = "monte-carlo"
members = $members
seed = 1
[parameters.k]
distribution = "lognormal"
mean = 1.0
cv = 0.1
TOML

echo "2. seepline_study run --jobs 1, $members members"
read -r wall cpu < <(timed "$build"/seepline_study run "$work"/study.toml --dir "$work"/one --jobs 1)
per=$(calc "$wall / $members")
per_cpu=$(calc "$cpu / $members")
printf '   %.3f s per member: %.1f %% above the solve alone\n' "$per" "$(calc "100 * ($per - $single) / $single")"
printf '   %.3f s of processor per member: %.1f %% above the solve alone\n' "$per_cpu" \
  "$(calc "100 * ($per_cpu - $single_cpu) / $single_cpu")"

echo "3. seepline_study run --jobs 2, $members members"
read -r total cpu < <(timed "$build"/seepline_study run "$work"/study.toml --dir "$work"/two --jobs 2)
printf '   %.1f s in all = %.2f x %d x the single-member time\n' "$total" \
  "$(calc "$total / ($members * $single)")" "$members"

echo "4. one member of the dam at a spacing of $spacing m with --solver amg"
sed "s/d = 0.25;/d = $spacing;/" "$src"/examples/earth_dam/dam.geo >"$work"/big.geo
sed 's/mesh = "dam.geo"/mesh = "big.geo"/' "$src"/examples/earth_dam/dam.toml >"$work"/big.toml
"$build"/seepline_build "$work"/big.toml -o "$work"/BIG.DAT >/dev/null
nodes=$(awk 'NR == 2 { print substr($0, 1, 10) + 0 }' "$work"/BIG.DAT)
mkdir -p "$work"/big
read -r big cpu < <(timed "$build"/seepage_solver "$work"/BIG.DAT --dir "$work"/big --solver amg -q)
tail -1 "$work"/big/BIG.PRN
printf '   %d nodes: %.1f s (%.1f s of processor) = %.0f members per hour per core\n' "$nodes" \
  "$big" "$cpu" "$(calc "3600 / $cpu")"
