#include "history/dialogue.hpp"

#include "common/app/work_list.hpp"
#include "common/results/results_file.hpp"

#include <string_view>
#include <vector>

namespace history {

namespace {

// The prompts are Shift-JIS, as the console of the engineers shows them.
// "---  結果ファイル（図化用）の読み込みの設定 " (reading the results file for plotting: settings)
constexpr const char* kAskSource = "---  \x8c\x8b\x89\xca\x83t\x83@\x83\x43\x83\x8b\x81i\x90}"
                                   "\x89\xbb\x97p\x81j\x82\xcc\x93\xc7\x82\xdd\x8d\x9e\x82\xdd"
                                   "\x82\xcc\x90\xdd\x92\xe8 ";
// "---    WORK.LSTから読み込む/0" (take it from WORK.LST: answer 0)
constexpr const char* kFromList =
    "---    WORK.LST\x82\xa9\x82\xe7\x93\xc7\x82\xdd\x8d\x9e\x82\xde/0";
// "---    ファイル名を入力　　/1" (type the file name: answer 1)
constexpr const char* kByName = "---    \x83t\x83@\x83\x43\x83\x8b\x96\xbc\x82\xf0\x93\xfc\x97\xcd"
                                "\x81@\x81@/1";
// "--- 結果ファイル名の入力 " (enter the results file name)
constexpr const char* kAskResults = "--- \x8c\x8b\x89\xca\x83t\x83@\x83\x43\x83\x8b\x96\xbc\x82"
                                    "\xcc\x93\xfc\x97\xcd ";
// "--- グラフ用データの読み込み " (reading the data for the graphs)
constexpr const char* kAskGraphs = "--- \x83O\x83\x89\x83t\x97p\x83\x66\x81[\x83^\x82\xcc\x93\xc7"
                                   "\x82\xdd\x8d\x9e\x82\xdd ";
// "---   　 データファイル名の入力" (enter the data file name)
constexpr const char* kAskSelection = "---   \x81@ \x83\x66\x81[\x83^\x83t\x83@\x83\x43\x83\x8b\x96"
                                      "\xbc\x82\xcc\x93\xfc\x97\xcd";

// A typed name is the whole line, blanks around it dropped, so that a long
// name or one with folders is used as typed. A blank name would only fail
// later as a missing file with an empty name, so it is refused where it was
// typed.
std::string read_name(rec::InFile& in, const char* what) {
    const auto line = rec::read_line(in);
    if (!line) rec::reject(in, std::string("the input ends before the ") + what + " name");
    std::string name = app::trim_name(*line);
    if (name.empty()) rec::reject(in, std::string("the ") + what + " name is blank");
    return name;
}

// Answer 0 takes the name from WORK.LST, 1 asks for it; any other answer is
// refused before anything is read or written.
std::string ask_results_name(rec::InFile& console, rec::OutChannel& out) {
    rec::write_free(out, {kAskSource});
    rec::write_free(out, {kFromList});
    rec::write_free(out, {kByName});
    const rec::Fields answer = rec::read_free(console, "I");
    if (answer.l(0) == 0) return app::read_work_list("WORK.LST").results;
    if (answer.l(0) != 1)
        rec::reject(console, answer[0],
                    "the answer " + std::to_string(answer.l(0)) +
                        " is neither 0 (the results file named in WORK.LST) nor 1 (type its "
                        "name)");
    rec::write_free(out, {kAskResults});
    return read_name(console, "results file");
}

void show_model(rec::OutChannel& out, const results::Header& h) {
    static const rec::Layout kTitle = rec::parse_layout("20A4");
    std::vector<rec::Value> groups;
    const std::string_view title(h.title);
    for (std::size_t k = 0; k < 80; k += 4)
        groups.emplace_back(k < title.size() ? title.substr(k, 4) : std::string_view());
    rec::write(out, kTitle, groups);
    rec::write_free(out, {h.NUMNP, h.NUMEL});
}

std::string ask_selection_name(rec::InFile& console, rec::OutChannel& out) {
    rec::write_free(out, {kAskGraphs});
    rec::write_free(out, {kAskSelection});
    return read_name(console, "selection file");
}

} // namespace

Options ask_options(rec::InFile& console, rec::OutChannel& out) {
    Options o;
    o.results = ask_results_name(console, out);
    {
        // The title and the counts are shown before the selection is asked
        // for, so the header is read here once for the display; the run reads
        // it again.
        results::Reader reader = results::open(o.results);
        show_model(out, results::read_header(reader));
    }
    o.selection = ask_selection_name(console, out);
    return o;
}

} // namespace history
