#include "common/app/command_line.hpp"

#include "common/app/failure.hpp"

#include <iostream>
#include <vector>

namespace app {
namespace {

// Words CLI11 kept back as matching no option or argument.
void refuse_leftovers(const CLI::App& cli) {
    const std::vector<std::string> extra = cli.remaining();
    if (extra.empty()) return;
    usage_error((extra[0].starts_with("-") ? "unknown option " : "unexpected argument ") +
                extra[0]);
}

// An option given an empty value ("--dir ''") is refused as one given
// none ("--dir="): an empty name or number is never what was meant, and
// taken as "not given" it would quietly fall back to the default.
void refuse_empty_values(const CLI::App& cli) {
    for (const CLI::Option* opt : cli.get_options()) {
        if (opt->get_type_size_min() == 0) continue; // a flag
        for (const std::string& value : opt->results())
            if (value.empty())
                usage_error(opt->get_name(false, true) + ": an empty value was given");
    }
}

} // namespace

void usage_error(const std::string& what) {
    throw Failure(kBadInput, what + "; run with --help for more");
}

bool parse_arguments(CLI::App& cli, int argc, const char* const* argv) {
    cli.allow_extras();
    try {
        cli.parse(argc, argv);
    } catch (const CLI::Success& answered) {
        cli.exit(answered, std::cout, std::cerr);
        return false;
    } catch (const CLI::ParseError& e) {
        // The leftovers are collected before the requirements are checked.
        refuse_leftovers(cli);
        usage_error(e.what());
    }
    refuse_leftovers(cli);
    refuse_empty_values(cli);
    return true;
}

} // namespace app
