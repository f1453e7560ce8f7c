#include "common/records/records.hpp"
#include "history/run.hpp"

#include <cstdio>

int main() {
    rec::InFile console = rec::console_in();
    rec::OutChannel out = rec::console_out();
    try {
        return history::run_history(console, out);
    } catch (const rec::InputError& e) {
        // The error report goes to the error stream, apart from the dialogue.
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    } catch (const rec::StopCode& s) {
        rec::write_free(out, {s.code});
        return rec::exit_status(s);
    } catch (const rec::PlainStop&) {
        return 0;
    }
}
