#!/usr/bin/env bash
# Runs the earth-dam example end to end in out/demo/ from the programs'
# command lines: the solver, the Tecplot and ParaView conversions and the CSV
# histories, the figures of the section and the flow net, and the builder on
# the dam's model; then shows what each program wrote.
# Usage: examples/run_demo.sh BUILD_DIR   (the folder holding the programs)
set -euo pipefail

if [ $# -ne 1 ]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "$1" && pwd)"
example="$root/examples/earth_dam"
demo="$root/out/demo"

for program in seepage_solver result_converter history_extractor seepline_build seepline_study seepline_plot; do
    if [ ! -x "$build/$program" ]; then
        echo "run_demo: $build/$program not found; build first (make build)" >&2
        exit 1
    fi
done

rm -rf "$demo"
mkdir -p "$demo"
cp "$example"/* "$demo"/
cd "$demo"

# Each program's console output is kept beside the files it writes.
run() {
    local console="$1"
    shift
    echo "--- ${*##*/}"
    if ! "$@" >"$console" 2>&1; then
        echo "run_demo: ${1##*/} failed; its console output is in $demo/$console" >&2
        tail -n 20 "$console" >&2
        exit 1
    fi
}

run solver_console.txt "$build/seepage_solver" DAM.DAT
cat solver_console.txt
status="$(tail -n 1 fort.110)"
case "$status" in
NOMARL*) ;;
*)
    echo "run_demo: the analysis did not end normally (fort.110: $status)" >&2
    exit 1
    ;;
esac
run converter_console.txt "$build/result_converter" RESULTS.BIN --to tecplot -o DAM.PLT --step all
run paraview_console.txt "$build/result_converter" RESULTS.BIN --to vtu -o dam --input DAM.DAT
run history_console.txt "$build/history_extractor" RESULTS.BIN --select SELECT.TXT
run section_console.txt "$build/seepline_plot" section RESULTS.BIN --input DAM.DAT --phreatic DAM.phreatic.csv \
    -o dam_section.png
run flownet_console.txt "$build/seepline_plot" flownet RESULTS.BIN --phreatic DAM.phreatic.csv -o dam_flownet.png
run builder_console.txt "$build/seepline_build" dam.toml -o DAM_BUILT.DAT
cat converter_console.txt paraview_console.txt history_console.txt
echo "flow net: $(cat flownet_console.txt)"
echo "builder:"
cat builder_console.txt

echo
echo "=== files in out/demo (bytes)"
ls -l | awk 'NR > 1 { printf "%10d  %s\n", $5, $NF }'

echo
echo "=== DAM.PRN (listing): first lines that are not blank"
grep -v '^ *$' DAM.PRN | head -n 10 || true
echo "..."
echo "=== DAM.PRN: the last convergence tests of the steady step"
grep "MAXIMUM CHANGE" DAM.PRN | tail -n 3
echo "=== DAM.PRN: boundary-flux totals (inflow, outflow, balance)"
grep "TOTAL FLUXES" DAM.PRN

echo
echo "=== fort.110 (status lines): last lines"
tail -n 3 fort.110

echo
echo "=== DAM.PLT (Tecplot point zone): first lines"
head -n 6 DAM.PLT

echo
echo "=== HTIME.CSV (total head at the selected nodes)"
cat HTIME.CSV
echo "=== QTIME.csv (discharge at the selected nodes; negative = outflow)"
cat QTIME.csv

echo
echo "=== dam.pvd (ParaView collection: open it in ParaView)"
cat dam.pvd

echo
echo "=== dam_section.png, dam_flownet.png: the section and the flow net (seepline_plot)"

echo
echo "Outputs are in $demo"
echo "Expected discharge K(H1^2-H2^2)/(2L) = 4.8 m3/day per metre; the run gives the TOTAL above."
