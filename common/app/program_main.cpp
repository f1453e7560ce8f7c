/*
 * Runs a program's body and maps each kind of exception that escapes to a message on standard
 * error and an exit status. The catch order matters: the specific types come before
 * std::exception, and the catch-all comes last.
 */
#include "common/app/program_main.hpp"

#include "common/app/failure.hpp"
#include "common/records/records.hpp"

#include <cstdio>
#include <exception>
#include <new>
#include <string>

namespace app {
namespace {

int report(std::string_view program, const std::string& message, int status) {
    // Standard output is flushed first so its earlier text comes before the message when both
    // streams go to one place.
    std::fflush(stdout);
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(program.size()), program.data(),
                 message.c_str());
    return status;
}

} // namespace

int program_main(std::string_view program, const std::function<int()>& body) {
    try {
        return body();
    } catch (const Failure& f) {
        return report(program, f.what(), f.status);
    } catch (const rec::InputError& e) {
        return report(program, e.what(), kBadInput);
    } catch (const rec::StopCode& stop) {
        // The stop code goes to standard output through the records console channel and is flushed
        // before the error message.
        rec::OutChannel con = rec::console_out();
        rec::write_free(con, {stop.code});
        rec::flush(con);
        return report(program, "stopped with code " + std::to_string(stop.code),
                      rec::exit_status(stop));
    } catch (const rec::PlainStop&) {
        return report(program, "stopped before the job was done", kNoStorage);
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so it must be caught first to get kNoStorage
        // rather than an internal error.
        return report(program, "out of memory", kNoStorage);
    } catch (const std::exception& e) {
        return report(program, std::string("internal error: ") + e.what(), kInternalError);
    } catch (...) {
        return report(program, "internal error", kInternalError);
    }
}

} // namespace app
