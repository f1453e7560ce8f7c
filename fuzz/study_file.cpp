// The study file (TOML) as seepline_study reads it before anything runs:
// every table and key, then, for a study small enough to plan in a moment,
// the plan of its members and the template's markers. The template, tables
// and file list it may name are fixed files beside it (STRIP.tpl, values.csv,
// twice.csv, WORK.LST).
#include "fuzz/designed_failures.hpp"
#include "fuzz/fuzz_support.hpp"
#include "study/sampling.hpp"
#include "study/study_reader.hpp"
#include "study/template_file.hpp"

#include <algorithm>

namespace fuzz {
namespace {

constexpr long long kPlannedHere = 1000; // larger plans are refused or slow, not wrong

void write_neighbours() {
    static const bool written = [] {
        const std::string tpl = "TITLE\n~   k    ~~ n ~          1.\n";
        const std::string table = "member,k,n\n1,1.5,2\n2,0.25,3\n";
        const std::string twice = "k,k\n1,2\n"; // a column named twice
        as_file(reinterpret_cast<const std::uint8_t*>(twice.data()), twice.size(), "twice.csv");
        const std::string work = "SCRATCH1.TMP\nSCRATCH2.TMP\nSCRATCH3.TMP\nRESULTS.BIN\n";
        as_file(reinterpret_cast<const std::uint8_t*>(tpl.data()), tpl.size(), "STRIP.tpl");
        as_file(reinterpret_cast<const std::uint8_t*>(table.data()), table.size(), "values.csv");
        as_file(reinterpret_cast<const std::uint8_t*>(work.data()), work.size(), "WORK.LST");
        return true;
    }();
    (void)written;
}

bool small(const study::Study& s) {
    if (s.sampling.method == study::Method::Grid) {
        long long cells = 1;
        for (const study::Parameter& p : s.parameters) {
            cells *= std::max<long long>(1, static_cast<long long>(p.values.size()));
            if (cells > kPlannedHere) return false;
        }
        return true;
    }
    return s.sampling.members <= kPlannedHere;
}

} // namespace

int study_file(const std::uint8_t* data, std::size_t size) {
    write_neighbours();
    const std::string path = as_file(data, size, "study.toml");
    expect_designed_failures([&] {
        study::Study s = study::read_study(path);
        if (!small(s)) return;
        const study::MemberTable t = study::plan_members(s);
        study::members_csv(t);
        if (!s.model.template_path.empty())
            study::check_markers(study::read_template(s.model.template_path), s);
    });
    return 0;
}

} // namespace fuzz
