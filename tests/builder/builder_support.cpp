/*
 * Test helpers for the builder: they write a rectangle mesh through the gmsh API or as .geo text,
 * and run a program in a folder, capturing its exit status, standard output and standard error.
 * write_rectangle and rectangle_geo describe the same rectangle, with four named boundary curves
 * and a surface named body, built from the same Rectangle fields. The leak suppression is used
 * only when the address sanitizer is linked in.
 */
#include "tests/builder/builder_support.hpp"

#include "builder/geo_mesher.hpp"
#include "builder/mesh.hpp"

#include <cstdlib>
#include <gmsh.h>
#include <sys/wait.h>

// Under the leak checker of `make test-asan`: gmsh's own library keeps some
// blocks of its quadrangle recombination to the end of the process; they are
// not the builder's to free. (Without the sanitizer nothing calls this.)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libgmsh.so\n";
}

namespace buildtest {

std::string rectangle_geo(const Rectangle& r) {
    // std::to_string writes six decimals, so an L of 2 appears as "L = 2.000000".
    std::string g = "L = " + std::to_string(r.L) + "; H = " + std::to_string(r.H) +
                    "; h = " + std::to_string(r.h) + ";\n";
    // The points go counterclockwise from the origin, and the curves are bottom, right, top and
    // left in that order, each named as a physical curve.
    g += "Point(1) = {0, 0, 0, h}; Point(2) = {L, 0, 0, h};\n"
         "Point(3) = {L, H, 0, h}; Point(4) = {0, H, 0, h};\n"
         "Line(1) = {1, 2}; Line(2) = {2, 3}; Line(3) = {3, 4}; Line(4) = {4, 1};\n"
         "Curve Loop(1) = {1, 2, 3, 4}; Plane Surface(1) = {1};\n"
         "Physical Curve(\"bottom\") = {1}; Physical Curve(\"right\") = {2};\n"
         "Physical Curve(\"top\") = {3}; Physical Curve(\"left\") = {4};\n"
         "Physical Surface(\"body\") = {1};\n";
    if (r.recombine) g += "Recombine Surface{1};\n";
    if (r.order > 1) g += "Mesh.ElementOrder = " + std::to_string(r.order) + ";\n";
    return g;
}

void write_rectangle(const Rectangle& r, const std::string& path) {
    // gmsh is started before any call; clear drops a model left by an earlier call, so this
    // model's tags start fresh.
    build::start_gmsh();
    gmsh::clear();
    gmsh::model::add("rectangle");
    namespace geo = gmsh::model::geo;
    const int p1 = geo::addPoint(0, 0, 0, r.h), p2 = geo::addPoint(r.L, 0, 0, r.h);
    const int p3 = geo::addPoint(r.L, r.H, 0, r.h), p4 = geo::addPoint(0, r.H, 0, r.h);
    const int bottom = geo::addLine(p1, p2), right = geo::addLine(p2, p3);
    const int top = geo::addLine(p3, p4), left = geo::addLine(p4, p1);
    const int loop = geo::addCurveLoop({bottom, right, top, left});
    const int surface = geo::addPlaneSurface({loop});
    if (r.recombine) geo::mesh::setRecombine(2, surface);
    // The geo kernel's entities must be synchronized into the model before physical groups can
    // refer to them.
    geo::synchronize();
    gmsh::model::setPhysicalName(1, gmsh::model::addPhysicalGroup(1, {bottom}), "bottom");
    gmsh::model::setPhysicalName(1, gmsh::model::addPhysicalGroup(1, {right}), "right");
    gmsh::model::setPhysicalName(1, gmsh::model::addPhysicalGroup(1, {top}), "top");
    gmsh::model::setPhysicalName(1, gmsh::model::addPhysicalGroup(1, {left}), "left");
    gmsh::model::setPhysicalName(2, gmsh::model::addPhysicalGroup(2, {surface}), "body");
    gmsh::model::mesh::generate(2);
    // setOrder raises the order of the mesh just generated, for instance to second-order elements
    // for order 2.
    if (r.order > 1) gmsh::model::mesh::setOrder(r.order);
    gmsh::option::setNumber("Mesh.MshFileVersion", r.msh_version);
    gmsh::option::setNumber("Mesh.Binary", r.binary ? 1 : 0);
    gmsh::write(path);
    // Cleared again so the next test starts with an empty gmsh.
    gmsh::clear();
}

e2e::ProgramRun run_command(const std::string& dir, const std::string& program,
                            const std::string& args) {
    const std::string cmd =
        "cd '" + dir + "' && '" + program + "' " + args + " < /dev/null > stdout.txt 2> stderr.txt";
    const int rc = std::system(cmd.c_str());
    e2e::ProgramRun r;
    // A run that did not end with exit, such as one killed by a signal, reports -1.
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = e2e::read_file(dir + "/stdout.txt");
    r.err = e2e::read_file(dir + "/stderr.txt");
    return r;
}

e2e::ProgramRun build_in(const std::string& dir, const std::string& args) {
    // Runs the program that SEEPLINE_BUILDER names, in dir, with the given arguments.
    return run_command(dir, SEEPLINE_BUILDER, args);
}

} // namespace buildtest
