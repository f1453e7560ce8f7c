#include "solver/control/start_up.hpp"

#include <algorithm>
#include <cstdio>

namespace seep {
namespace {

const rec::Layout& name_layout() {
    static const rec::Layout k = rec::parse_layout("A20");
    return k;
}

std::string read_name(rec::InFile& in) {
    return rec::file_name(rec::read(in, name_layout()).s(0));
}

} // namespace

void write_banner(rec::OutChannel& con) {
    static const rec::Layout kBanner =
        rec::parse_layout(R"(" ****************************************************************" /)"
                          R"(" *                                                              *" /)"
                          R"(" *   SEEPLINE  seepage_solver                                   *" /)"
                          R"(" *   Two-dimensional finite-element analysis of groundwater     *" /)"
                          R"(" *   seepage through saturated and unsaturated soil             *" /)"
                          R"(" *                                                              *" /)"
                          R"(" *   Version 1.0  (2026)                                        *" /)"
                          R"(" *     1.0  steady and transient, confined and unconfined flow, *" /)"
                          R"(" *          band Gauss elimination and diagonal PCG solvers     *" /)"
                          R"(" *                                                              *" /)"
                          R"(" ****************************************************************")");
    rec::write(con, kBanner, {});
}

void ask_file_names(rec::OutChannel& con, rec::InFile& answers, std::string& input,
                    std::string& output) {
    static const rec::Layout kInputPrompt =
        rec::parse_layout(R"(/ / "== INPUT DATA FILE NAME [ EX. B:DATA1.DAT ] ====> ")");
    static const rec::Layout kOutputPrompt =
        rec::parse_layout(R"(/ / "===    OUTPUT FILE NAME [ EX. C:KAV1.PRN  ] ====> ")");
    rec::write(con, kInputPrompt, {});
    input = read_name(answers);
    rec::write(con, kOutputPrompt, {});
    output = read_name(answers);
}

FileList read_file_list(const std::string& path) {
    static const rec::Layout kFreeLine = rec::parse_layout("A20");
    FileList list;
    rec::InFile in = rec::open_in(path);
    for (auto& name : list.scratch) name = read_name(in);
    list.results = read_name(in);
    for (int line = 5; line <= 11; ++line)
        if (!rec::read_or_eof(in, kFreeLine)) return list;
    for (long long& size : list.pool) {
        auto v = rec::read_free_or_eof(in, "I");
        if (!v) return list;
        size = v->l(0);
    }
    return list;
}

void size_pools(const FileList& list, Controls& c) {
    c.POOLR = std::max(list.pool[0], 1500000LL);
    c.POOLD = std::max(list.pool[1], 2500000LL);
    c.POOLI = std::max(list.pool[2], 1500000LL);
}

void open_channels(const FileList& list, const std::string& input, const std::string& output,
                   Channels& ch) {
    ch.u5 = rec::open_in(input);
    ch.u8 = rec::open_out(8, output);
    ch.u10 = results::create(list.results);
    ch.u22 = rec::open_out(22, "POSTOUT.TXT");
    ch.u110 = rec::unnamed_out(110);
    ch.u56 = rec::unnamed_out(56);
}

void open_console_unit(int ICON, Channels& ch) {
    ch.u20 = ICON == 0 ? rec::console_out() : rec::sink_out(20);
}

} // namespace seep
