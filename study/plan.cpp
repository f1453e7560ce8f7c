/*
 * Decides whether a study folder's members.csv may be written or reused, and reads the planned
 * members back for later steps. plan_study samples and checks the members before anything touches
 * the disk. It then compares the text of any existing members.csv with the freshly planned text:
 * if they match, the file is kept; if they differ, the folder is refused, or with force the
 * study's outputs are removed and the plan is written anew. planned_members plans again and
 * compares the same way, except for calibration studies, whose members are read from the file as
 * it stands.
 */
#include "study/plan.hpp"

#include "study/csv.hpp"
#include "study/member.hpp"
#include "study/model_check.hpp"
#include "study/toml_table.hpp"

#include <filesystem>

namespace study {
namespace {

namespace fs = std::filesystem;

// Rebuilds the file with a newline after each line, so it compares as text with members_csv's
// output; an unreadable file gives an empty string, which differs from any plan because a plan
// starts with its header.
std::string file_text(const std::string& path) {
    std::vector<std::string> lines;
    if (!read_lines(path, lines)) return "";
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

// Removes the members folder with every file derived from the members, so a forced replan leaves
// no results of the old members to be gathered.
void clear_study(const StudyFolder& f) {
    for (const std::string& p : {f.members_dir(), f.members_csv(), f.results_csv(), f.summary_csv(),
                                 f.sensitivity_csv(), f.sbatch_script()})
        fs::remove_all(p);
}

// A file where a member's folder belongs (members/0002) is refused before
// members.csv is written, not when that member is started.
void require_member_folders(const StudyFolder& f) {
    std::error_code ec;
    // A missing members folder or an error while listing ends the loop without complaint; there is
    // then nothing to refuse.
    for (fs::directory_iterator it(f.members_dir(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Only all-digit names are member folders; other entries in the folder are left alone.
        if (name.find_first_not_of("0123456789") == std::string::npos)
            require_folder(it->path().string(), "member " + name);
    }
}

} // namespace

MemberTable plan_study(Study& s, const StudyFolder& f, bool force) {
    MemberTable t = plan_members(s);
    check_model(s, t);
    check_outputs(s, t);
    require_member_folders(f);
    const std::string planned = members_csv(t);
    const bool held = fs::exists(f.members_csv());
    // An existing file whose text matches the plan is kept as it stands, along with its members'
    // folders and results.
    if (held && file_text(f.members_csv()) != planned) {
        if (!force)
            fail_at(f.dir, 0, "",
                    "the folder holds the members of another study (its members.csv differs "
                    "from this plan); choose another --dir, or --force to replace them");
        clear_study(f);
    }
    fs::create_directories(f.members_dir());
    // After clear_study, or in a new folder, the file is absent and gets written; a matching file
    // is not rewritten.
    if (!fs::exists(f.members_csv())) write_whole_file(f.members_csv(), planned);
    return t;
}

MemberTable planned_members(Study& s, const StudyFolder& f) {
    if (!fs::exists(f.members_csv()))
        fail_at(f.dir, 0, "",
                "no members.csv: the study has not been planned in this folder "
                "(seepline_study run or submit plans it)");
    // Calibration members are read from the file rather than planned again, so their order and
    // values are taken as written.
    if (s.calibration) {
        // The calibration's folder is guarded by its fingerprint instead.
        MemberTable t = read_members_csv(f.members_csv());
        align_parameters(s, t);
        return t;
    }
    // An edited members.csv, or a study file changed since, would pair each
    // member's results with values it did not run with.
    MemberTable t = plan_members(s);
    // Plans again from the study file and compares text, so any change to the file or to the
    // study's sampling is caught.
    if (file_text(f.members_csv()) != members_csv(t))
        fail_at(f.members_csv(), 0, "",
                "the members differ from the plan of " + s.path +
                    " (the file was edited, or the study file changed since): run the study "
                    "again with --force to replace them, or choose the study's own --dir");
    return t;
}

} // namespace study
