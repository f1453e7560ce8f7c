/*
 * Meshes a .geo file with the gmsh library in a forked child process, so that a crash or memory
 * exhaustion inside gmsh ends the child and not the builder. The child starts gmsh with the
 * geometry constants, opens the file, meshes it in two dimensions and writes a binary format-4.1
 * .msh into the object's folder. It then exits with a status code and leaves any message in the
 * file named by child_report. The parent waits for it, reads that file, and judge turns the exit
 * status or signal into an app::Failure.
 */
#include "builder/geo_mesher.hpp"

#include "common/app/failure.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <gmsh.h>
#include <new>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace build {

namespace {

namespace fs = std::filesystem;

// The child's exit statuses; a signal is read apart.
constexpr int kMeshed = 0, kGmshError = 2, kNoMemory = 1, kOtherFailure = 5;

// The parent sets this before fork, so the child inherits the path.
std::string child_report; // where the child leaves its words

[[noreturn]] void leave(int status, const std::string& words) {
    // If the report cannot be opened, only the status is left and the parent reads empty words.
    if (std::FILE* f = std::fopen(child_report.c_str(), "w")) {
        std::fputs(words.c_str(), f);
        std::fclose(f);
    }
    // No exit handlers: the parent's buffers and leak checks are not the child's.
    _exit(status);
}

// Reached when an exception meets gmsh's parallel regions.
[[noreturn]] void on_terminate() {
    // Rethrowing the exception in flight sorts it by type; a throw of any unlisted type falls
    // through to the generic message.
    try {
        throw;
    } catch (const std::bad_alloc&) {
        leave(kNoMemory, "out of memory while meshing");
    } catch (const std::string& words) {
        leave(kGmshError, words);
    } catch (const std::exception& e) {
        leave(kOtherFailure, e.what());
    } catch (...) {
    }
    leave(kOtherFailure, "gmsh stopped without a message");
}

[[noreturn]] void mesh_in_child(const std::string& geo, const std::string& msh,
                                const std::map<std::string, double>& constants) {
    std::set_terminate(on_terminate);
    try {
        start_gmsh(constants);
        gmsh::clear();
        // Called once before open to empty the log, so only errors from the open onwards are
        // reported.
        logged_error();
        gmsh::open(geo);
        // With AbortOnError off, errors land in the log rather than stopping gmsh, so each step is
        // followed by a look at the log.
        if (std::string e = logged_error(); !e.empty()) leave(kGmshError, e);
        gmsh::model::mesh::generate(2);
        if (std::string e = logged_error(); !e.empty()) leave(kGmshError, e);
        // Format 4 keeps every surface entity, so that the builder sees a
        // surface left out of the physical surfaces; binary for speed.
        gmsh::option::setNumber("Mesh.MshFileVersion", 4.1);
        gmsh::option::setNumber("Mesh.Binary", 1);
        gmsh::write(msh);
        if (std::string e = logged_error(); !e.empty()) leave(kGmshError, e);
    } catch (const std::bad_alloc&) {
        leave(kNoMemory, "out of memory while meshing");
    } catch (...) {
        // Any exception other than bad_alloc reports the log's errors when there are some, or a
        // generic message otherwise.
        const std::string e = logged_error();
        leave(kGmshError, e.empty() ? "gmsh could not mesh the file" : e);
    }
    _exit(kMeshed);
}

std::string read_words(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string words = text.str();
    while (!words.empty() && (words.back() == '\n' || words.back() == ' ')) words.pop_back();
    return words;
}

void judge(const std::string& geo, int status, const std::string& words) {
    if (WIFEXITED(status)) {
        const int code = WEXITSTATUS(status);
        // Exit status 1 maps to kNoStorage and 2 to kBadInput; any other nonzero status,
        // kOtherFailure included, maps to kInternalError.
        if (code == kMeshed) return;
        if (code == kNoMemory)
            throw app::Failure(app::kNoStorage, geo + ": gmsh ran out of memory meshing the "
                                                      "file; coarsen the mesh sizes");
        throw app::Failure(code == kGmshError ? app::kBadInput : app::kInternalError,
                           geo + ": gmsh: " + words);
    }
    const int sig = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    // SIGKILL is read as the process being killed for lack of memory; any other signal is treated
    // as bad input.
    if (sig == SIGKILL)
        throw app::Failure(app::kNoStorage,
                           geo + ": gmsh's meshing was killed (signal 9), most likely for lack "
                                 "of memory; coarsen the mesh sizes");
    throw app::Failure(app::kBadInput, geo + ": gmsh stopped on signal " + std::to_string(sig) +
                                           " while meshing the file");
}

} // namespace

std::string logged_error() {
    std::vector<std::string> log;
    // Reading the log, then stopping and restarting it, leaves it empty. Each call therefore
    // returns only the "Error" lines logged since the last call, joined by "; ".
    gmsh::logger::get(log);
    gmsh::logger::stop();
    gmsh::logger::start();
    std::string errors;
    for (const std::string& line : log)
        if (line.rfind("Error", 0) == 0) errors += (errors.empty() ? "" : "; ") + line;
    return errors;
}

void start_gmsh(const std::map<std::string, double>& constants) {
    static bool started = false;
    // gmsh is set up once per process and is finalised and set up again only when constants must
    // be passed. For example {blanket: 2} gives the arguments gmsh -setnumber blanket 2.
    if (started && constants.empty()) return;
    if (started) gmsh::finalize();
    std::vector<std::string> args{"gmsh"};
    for (const auto& [name, value] : constants) {
        char text[32];
        // %.17g keeps enough digits for the text to read back as the same double.
        std::snprintf(text, sizeof text, "%.17g", value);
        args.insert(args.end(), {"-setnumber", name, text});
    }
    std::vector<char*> argv;
    // argv points into args, which must outlive the initialize call.
    for (std::string& a : args) argv.push_back(a.data());
    gmsh::initialize(static_cast<int>(argv.size()), argv.data(), false);
    gmsh::option::setNumber("General.Terminal", 0);
    gmsh::option::setNumber("General.Verbosity", 1);
    gmsh::option::setNumber("General.AbortOnError", 0);
    gmsh::option::setNumber("General.NumThreads", 1);
    gmsh::logger::start();
    started = true;
}

GeoMesh::GeoMesh(const std::string& geo, const std::map<std::string, double>& constants) {
    msh_ = folder_.file("mesh.msh");
    child_report = folder_.file("gmsh.txt");
    // Flushing every C stream before fork keeps buffered output from being written twice, once by
    // each process.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) throw app::Failure(app::kNoStorage, geo + ": cannot start gmsh's meshing");
    if (child == 0) mesh_in_child(geo, msh_, constants);
    int status = 0;
    // waitpid is retried when a signal interrupts it; any other error ends the build.
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) throw app::Failure(app::kInternalError, geo + ": meshing lost");
    judge(geo, status, read_words(child_report));
}

} // namespace build
