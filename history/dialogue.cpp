#include "history/dialogue.hpp"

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

const rec::Layout& name_layout() {
    static const rec::Layout kName = rec::parse_layout("A20");
    return kName;
}

// Reads one name with A20; a blank name would only fail later as a missing
// file with an empty name, so it is refused where it was typed.
std::string read_name(rec::InFile& in, const char* what) {
    const rec::Fields f = rec::read(in, name_layout());
    std::string name = rec::file_name(f.s(0));
    if (name.find_first_not_of(' ') == std::string::npos)
        rec::reject(in, f[0], std::string("the ") + what + " name is blank");
    return name;
}

// The fourth line of the shared file list names the results file.
std::string name_from_list() {
    rec::InFile list = rec::open_in("WORK.LST");
    for (int k = 1; k < 4; ++k) rec::read(list, name_layout());
    return read_name(list, "results file");
}

} // namespace

std::string ask_results_name(rec::InFile& console, rec::OutChannel& out) {
    rec::write_free(out, {kAskSource});
    rec::write_free(out, {kFromList});
    rec::write_free(out, {kByName});
    const rec::Fields answer = rec::read_free(console, "I");
    if (answer.l(0) != 1) return name_from_list();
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

} // namespace history
