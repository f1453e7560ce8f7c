/*
 * Drives one build from a model file to a checked input data file. run reads the model and then
 * the mesh, and matches materials to physical surfaces. It renumbers the nodes with each well's
 * nodes kept together, applies the boundaries, tabulates the soils, picks the solver and renders
 * the text. The observation file is written first. The input file follows only after the solver's
 * own check accepts it: either through a .part file renamed into place, or, for a target that is
 * not a regular file, through a checked copy in a temporary folder.
 */
#include "builder/build_model.hpp"

#include "builder/boundaries.hpp"
#include "builder/deck_check.hpp"
#include "builder/geo_constants.hpp"
#include "builder/group_check.hpp"
#include "builder/head_levels.hpp"
#include "builder/input_writer.hpp"
#include "builder/model_reader.hpp"
#include "builder/observation_writer.hpp"
#include "builder/renumber.hpp"
#include "builder/solver_choice.hpp"
#include "common/app/failure.hpp"
#include "common/app/file_guard.hpp"
#include "common/app/signal_watch.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>

namespace build {

namespace {

// An absolute mesh path is used as written; a relative one is joined to model.model_dir and
// normalised, so model_dir "/a/b" with mesh "../m.geo" gives "/a/m.geo".
std::string mesh_path(const Model& model) {
    namespace fs = std::filesystem;
    const fs::path mesh(model.mesh);
    return mesh.is_absolute() ? mesh.string()
                              : (fs::path(model.model_dir) / mesh).lexically_normal().string();
}

// Every physical surface has its material and every material its surface.
void match_materials(const Model& model, const Mesh& mesh) {
    // First direction: each material must name a physical surface of the mesh, and a miss is
    // reported at that material's own line.
    for (const auto& [name, material] : model.materials)
        if (std::find(mesh.surfaces.begin(), mesh.surfaces.end(), name) == mesh.surfaces.end())
            fail_at(model.path, material.origin,
                    "no physical surface '" + name + "' in the mesh " + model.mesh);
    // Second direction: a surface without a material table is reported at the line of the
    // materials table as a whole.
    for (const std::string& surface : mesh.surfaces)
        if (!model.materials.count(surface))
            fail_at(model.path, model.materials_origin,
                    "the physical surface '" + surface + "' of " + model.mesh +
                        " has no [materials." + surface + "] table");
}

void renumber(const Model& model, Mesh& mesh, BuildSummary& summary) {
    summary.band_before = band_width(mesh);
    // The reverse Cuthill-McKee order is computed first. Each well group's nodes are then sorted
    // by rising y, with ties keeping their group order, and passed to keep_together before the
    // order is applied to the mesh.
    std::vector<int> order = rcm_order(mesh);
    for (const Boundary& b : model.boundaries) {
        if (b.kind != BoundaryKind::Well) continue;
        std::vector<int> screen = group_of(model, mesh, b.group, b.origin).nodes;
        std::stable_sort(screen.begin(), screen.end(),
                         [&](int p, int q) { return mesh.y[p] < mesh.y[q]; });
        keep_together(screen, order);
    }
    apply_order(order, mesh);
    summary.band_after = band_width(mesh);
    // This runs after apply_order; the count it returns goes into the summary as the elements
    // turned.
    summary.turned = make_counterclockwise(mesh);
}

BuiltModel tabulate_soils(const Model& model, const Mesh& mesh, const BoundaryData& bd,
                          std::ostream& log) {
    BuiltModel built{model, mesh, bd, {}, {}};
    // curves becomes true if any surface's soil has a model other than Saturated; the second loop
    // needs this before it can judge any single soil. Soils are pushed in surface order, so entry
    // m is material m+1.
    bool curves = false;
    for (const std::string& surface : mesh.surfaces) {
        const Soil& soil = model.soils.at(model.materials.at(surface).soil);
        curves = curves || soil.model != SoilModel::Saturated;
        built.soils.push_back(&soil);
    }
    for (std::size_t m = 0; m < mesh.surfaces.size(); ++m) {
        const Soil& soil = *built.soils[m];
        // A Saturated soil is refused when another soil has curves, or when ICONF is below 1.
        if ((curves || model.ICONF < 1) && soil.model == SoilModel::Saturated)
            fail_at(model.path, soil.origin,
                    "an unconfined model, or one whose other soils have curves, needs the "
                    "curves of every soil: set model = \"van-genuchten\", \"brooks-corey\", "
                    "\"haverkamp\" or \"table\"");
        built.tables.push_back(soil_tables(soil));
        const SoilTables& t = built.tables.back();
        // Saturated and Table soils are stored but not logged; only the fitted curve models report
        // their row counts and errors.
        if (soil.model == SoilModel::Saturated || soil.model == SoilModel::Table) continue;
        log << "soil " << soil.origin.key << " (material " << m + 1 << "): retention "
            << t.retention.size() << " rows, moisture content within " << t.theta_error
            << "; conductivity " << t.conductivity.size() << " rows, Kr within " << t.kr_error
            << "\n";
        // The note appears when the tolerances the tables reached are wider than the ones the soil
        // asked for.
        if (t.theta_tolerance > soil.theta_tolerance || t.kr_tolerance > soil.kr_tolerance)
            log << "  note: " << kMaxTableRows
                << " rows could not meet the asked tolerances; widened to " << t.theta_tolerance
                << " and " << t.kr_tolerance << "\n";
    }
    return built;
}

void write_file(const std::string& text, const std::string& path, const std::string& output) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    // The stream is tested after close, so a failure while flushing counts as well.
    if (out) return;
    std::error_code ec;
    // The file is removed only when it is not the output itself; a direct write to the output
    // leaves whatever reached it.
    if (path != output) std::filesystem::remove(path, ec);
    throw app::Failure(app::kBadInput, output + ": cannot write the file");
}

// The solver's check of `text` from a copy in a private folder, for an
// output that is not a regular file.
void check_copy(const std::string& text, const std::string& output, const Model& model) {
    namespace fs = std::filesystem;
    // mkdtemp replaces the trailing XXXXXX in place, which is why it is given the string's own
    // buffer.
    std::string folder = (fs::temp_directory_path() / "seepline_build_XXXXXX").string();
    if (!mkdtemp(folder.data()))
        throw app::Failure(app::kBadInput, "cannot create a private folder for the check");
    // The folder is removed both on success and on any exception, and the exception is then
    // rethrown.
    try {
        write_file(text, folder + "/IN.DAT", output);
        check_deck(folder + "/IN.DAT", output, model);
        app::stop_if_signalled("before " + output + " was written");
    } catch (...) {
        std::error_code ec;
        fs::remove_all(folder, ec);
        throw;
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
}

// Written beside the target, checked by the solver and renamed, so that a
// failed write or a refused file leaves an earlier file of that name as it
// was. A device, a pipe or a link is written through once the text passed
// the check, as a rename would replace it.
void write_checked(const std::string& text, const std::string& output, const Model& model) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // symlink_status does not follow a link, so a symbolic link at the output counts as not
    // regular and is written through rather than replaced.
    const fs::file_status status = fs::symlink_status(output, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        check_copy(text, output, model);
        write_file(text, output, output);
        return;
    }
    // The .part file sits beside the output in the same folder, so the final step is a rename
    // within that folder.
    const std::string partial = output + ".part";
    write_file(text, partial, output);
    try {
        check_deck(partial, output, model);
        app::stop_if_signalled("before " + output + " was written");
        fs::rename(partial, output);
    } catch (const fs::filesystem_error&) {
        fs::remove(partial, ec);
        throw app::Failure(app::kBadInput, output + ": cannot write the file");
    } catch (...) {
        fs::remove(partial, ec);
        throw;
    }
}

void print_warnings(Model& model, std::ostream& warnings) {
    for (const std::string& w : model.warnings)
        warnings << "seepline_build: warning: " << w << "\n";
    warnings.flush();
    // Clearing means the next call prints only the warnings added since this one.
    model.warnings.clear();
}

} // namespace

BuildSummary run(const BuildRequest& request, std::ostream& log, std::ostream& warnings) {
    // The output path may not clash with the model file; the mesh file is compared the same way
    // once its path is known.
    app::refuse_clashes({{"input data file", request.output_path}},
                        {{"model file", request.model_path}});
    Model model = read_model(request.model_path);
    print_warnings(model, warnings);
    const std::string mesh_file = mesh_path(model);
    app::refuse_clashes({{"input data file", request.output_path}}, {{"mesh file", mesh_file}});

    // Geometry constants are checked before the mesh is read, so an undeclared name fails before
    // any meshing.
    check_geometry(model, mesh_file);
    Mesh mesh = read_mesh(mesh_file, geometry_values(model));
    app::stop_if_signalled("while the mesh was made; nothing was written");
    match_materials(model, mesh);
    check_head_levels(model, mesh);
    note_unused_groups(mesh, model);
    print_warnings(model, warnings);
    BuildSummary summary;
    summary.nodes = mesh.nodes();
    summary.elements = static_cast<int>(mesh.elements.size());
    // An element with three nodes counts as a triangle, and any other count as a quadrangle.
    for (const MeshElement& e : mesh.elements)
        (e.count == 3 ? summary.triangles : summary.quadrangles)++;
    log << "mesh " << mesh_file << ": " << summary.nodes << " nodes, " << summary.triangles
        << " triangles, " << summary.quadrangles << " quadrangles\n";

    renumber(model, mesh, summary);
    log << "band width: " << summary.band_before << " in gmsh's numbering, " << summary.band_after
        << " after reverse Cuthill-McKee\n";

    // Boundaries are applied after renumbering, so their node indices follow the final order.
    const BoundaryData boundaries = apply_boundaries(model, mesh);
    for (const std::string& note : boundaries.notes) log << "note: " << note << "\n";
    for (const Boundary& b : model.boundaries)
        if (b.kind == BoundaryKind::Well && model.IFLOW != 1)
            fail_at(model.path, b.origin, "a well needs flow = \"axisymmetric\"");
    const BuiltModel built = tabulate_soils(model, mesh, boundaries, log);
    const SolverChoice solver = choose_solver(model, mesh, control_records(built));
    log << solver.said << "\n";
    // The solver number is stored in the model too, because built refers to the model and
    // input_text reads it there.
    summary.NSOLV = model.NSOLV = solver.NSOLV; // `built` refers to the model
    const std::string text = input_text(built);
    const std::string observations = observation_file_name(request.output_path);
    app::refuse_clashes({{"observation file", observations}}, {{"model file", request.model_path}});
    app::stop_if_signalled("before anything was written");
    // Checked and written first: a fault in the observations leaves no input data file.
    write_observation_file(model, mesh, request.output_path, log);

    // The input file goes last, after the observation file has been written.
    write_checked(text, request.output_path, model);
    log << "wrote " << request.output_path << "\n";
    return summary;
}

} // namespace build
