// seepline_build: a TOML model description and a gmsh mesh in, an input data
// file for seepage_solver out.
#include "builder/build_model.hpp"
#include "common/app/command_line.hpp"
#include "common/app/failure.hpp"
#include "common/app/program_main.hpp"
#include "common/app/signal_watch.hpp"

#include <CLI/CLI.hpp>
#include <iostream>

// Under the leak checker of `make test-asan`: gmsh's own library keeps some
// blocks of its quadrangle recombination to the end of the process; they are
// not the builder's to free. (Without the sanitizer nothing calls this.)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libgmsh.so\n";
}

namespace {

constexpr const char* kExample = R"(
Example: a dam section meshed by gmsh, one soil, heads on two faces.

  dam.geo    the geometry, with  Physical Surface("core") = {1};
             Physical Curve("upstream") = {4};  Physical Curve("downstream") = {2};
  dam.toml
    title  = "EARTH DAM"
    mesh   = "dam.geo"
    flow   = "vertical"
    regime = "unconfined"
    [soils.sand]
    model = "van-genuchten"
    ks = 1.0
    theta_r = 0.05
    theta_s = 0.35
    alpha = 3.0
    n = 2.5
    [materials.core]
    soil = "sand"
    [boundaries.upstream]
    type = "head"
    head = 10.0
    [boundaries.downstream]
    type = "seepage"

  seepline_build dam.toml -o DAM.DAT

The keys are described in the README; the file written is described in
docs/input-format.md. Exit status: 0 written, 2 a mistake in the model, the
mesh or the command line, an error of gmsh or a file the solver's input check
refuses (nothing written), 1 gmsh out of memory, 5 an internal error.)";

} // namespace

int main(int argc, char** argv) {
    return app::program_main("seepline_build", [&] {
        CLI::App cli{"seepline_build: writes a seepage_solver input data file from a TOML model "
                     "and a gmsh mesh (.msh or .geo)"};
        cli.footer(kExample);
        cli.set_version_flag("--version", std::string("seepline_build ") + SEEPLINE_VERSION);
        build::BuildRequest request;
        cli.add_option("MODEL", request.model_path, "the model description (.toml)")
            ->required()
            ->check(CLI::ExistingFile);
        cli.add_option("-o,--output", request.output_path, "the input data file to write")
            ->required();
        // --help and --version end here with status 0, usage errors with 2.
        if (!app::parse_arguments(cli, argc, argv)) return static_cast<int>(app::kDone);
        // Stopped by a signal where its files are whole, like the other programs.
        const app::SignalWatch watch;
        build::run(request, std::cout);
        return static_cast<int>(app::kDone);
    });
}
