// seepline_build on a 100,000-node section: the whole build from a .geo
// (gmsh meshing included), and the renumbering alone, with the band widths
// in gmsh's numbering and after reverse Cuthill-McKee as counters.
#include "builder/build_model.hpp"
#include "builder/mesh.hpp"
#include "builder/renumber.hpp"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// A 200 m x 20 m section: transfinite quadrangles (1001 x 100 nodes) or
// unstructured triangles of about the same node count.
std::string section_geo(bool quads) {
    std::ostringstream g;
    // The size h sets element size only for the triangles; for the quadrangles the transfinite
    // counts below fix the nodes.
    g << "h = " << (quads ? 1.0 : 0.215) << ";\n"
      << "Point(1) = {0, 0, 0, h}; Point(2) = {200, 0, 0, h};\n"
         "Point(3) = {200, 20, 0, h}; Point(4) = {0, 20, 0, h};\n"
         "Line(1) = {1, 2}; Line(2) = {2, 3}; Line(3) = {3, 4}; Line(4) = {4, 1};\n"
         "Curve Loop(1) = {1, 2, 3, 4}; Plane Surface(1) = {1};\n";
    // 1001 nodes along each 200 m side and 100 up each 20 m side give 1001 x 100 = 100,100 nodes;
    // recombining turns the triangles into quadrangles.
    if (quads)
        g << "Transfinite Curve{1, 3} = 1001; Transfinite Curve{2, 4} = 100;\n"
             "Transfinite Surface{1}; Recombine Surface{1};\n";
    // These physical names match the soil material and the left and right boundary tables in
    // kModel.
    g << "Physical Surface(\"soil\") = {1};\n"
         "Physical Curve(\"left\") = {4}; Physical Curve(\"right\") = {2};\n";
    return g.str();
}

const char* kModel = R"(title = "BENCHMARK SECTION"
mesh = "section.geo"
flow = "vertical"
regime = "unconfined"
[soils.loam]
model = "van-genuchten"
ks = 1.0
theta_r = 0.05
theta_s = 0.35
alpha = 2.0
n = 2.0
[materials.soil]
soil = "loam"
[boundaries.left]
type = "head"
head = 20.0
[boundaries.right]
type = "seepage"
)";

// Each call rewrites both files in a fixed directory per mesh kind, so the model's relative mesh
// path finds the .geo beside it; the directory is left in place.
std::string scratch(bool quads) {
    const fs::path dir =
        fs::temp_directory_path() / (quads ? "seepline_bench_q" : "seepline_bench_t");
    fs::create_directories(dir);
    std::ofstream(dir / "section.geo") << section_geo(quads);
    std::ofstream(dir / "model.toml") << kModel;
    return dir.string();
}

void BM_BuildFromGeo(benchmark::State& state) {
    const std::string dir = scratch(state.range(0) == 1);
    build::BuildSummary summary;
    std::ostringstream log;
    for (auto _ : state) {
        // The log is emptied after each pass so it does not grow across iterations; the counters
        // report the last pass's summary.
        summary = build::run({dir + "/model.toml", dir + "/IN.DAT"}, log);
        log.str("");
    }
    state.counters["nodes"] = summary.nodes;
    state.counters["band_gmsh"] = summary.band_before;
    state.counters["band_rcm"] = summary.band_after;
}
// Arg 1 builds quadrangles, arg 0 triangles.
BENCHMARK(BM_BuildFromGeo)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Renumber(benchmark::State& state) {
    const std::string dir = scratch(state.range(0) == 1);
    // The mesh is read before timing, so only the ordering is measured.
    build::Mesh mesh = build::read_mesh(dir + "/section.geo");
    for (auto _ : state) benchmark::DoNotOptimize(build::rcm_order(mesh));
    state.counters["nodes"] = mesh.nodes();
}
BENCHMARK(BM_Renumber)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
