// result_converter: turns a results file into the input of a post-processor.
#include "common/records/records.hpp"
#include "converter/driver.hpp"

#include <cstdio>

int main() {
    rec::OutChannel con = rec::console_out();
    rec::InFile in = rec::console_in();
    try {
        conv::run_converter(in, con);
        return 0;
    } catch (const rec::StopCode& stop) {
        rec::write_free(con, {stop.code});
        rec::flush(con);
        return rec::exit_status(stop);
    } catch (const rec::PlainStop&) {
        return 0;
    } catch (const rec::InputError& e) {
        rec::flush(con);
        // The error report of the input layer, apart from the program's own output.
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}
