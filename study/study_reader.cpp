/*
 * Reads a study file into a Study one TOML table at a time through TomlTable, so each key read is
 * marked taken and each table's finish refuses the rest. read_study parses the file, reads
 * [model], then either the calibration's parameters or [sampling] and [parameters], then
 * [outputs], and checks the column names last. The order matters: parameters need to know whether
 * the model is a builder, and outputs are checked against the parameters' names. Any mistake ends
 * the job through fail_at with the file, line and key.
 */
#include "study/study_reader.hpp"

#include "common/app/failure.hpp"
#include "study/calibration/calibration_reader.hpp"
#include "study/csv.hpp"
#include "study/study_folder.hpp"

#include <filesystem>
#include <map>
#include <set>

namespace study {
namespace {

namespace fs = std::filesystem;

// Names in the study file are taken from the study file's folder.
std::string beside(const Study& s, const std::string& name) {
    return (fs::path(s.path).parent_path() / name).lexically_normal().string();
}

// An absent key gives an empty string; a given name is taken beside the study file and must be an
// existing regular file, so a folder of that name is refused as "no file".
std::string existing_file(const Study& s, TomlTable& t, const std::string& key) {
    const std::optional<std::string> name = t.text(key);
    if (!name) return {};
    const std::string path = beside(s, *name);
    std::error_code ec;
    const bool there = fs::is_regular_file(path, ec);
    if (ec && ec != std::errc::no_such_file_or_directory)
        t.fail(key, "cannot use the file name '" + shown_name(path) + "': " + ec.message());
    if (!there) t.fail(key, "no file '" + shown_name(path) + "'");
    return path;
}

void read_model(TomlTable& top, Study& s) {
    if (!top.has("model")) top.fail("model", "the table [model] is missing");
    TomlTable t = top.table("model");
    s.model.template_path = existing_file(s, t, "template");
    s.model.builder_path = existing_file(s, t, "builder");
    // Both empty or both given fails: exactly one of template and builder must be set.
    if (s.model.template_path.empty() == s.model.builder_path.empty())
        t.fail("", "give exactly one of 'template' (a marked-up input data file) and 'builder' "
                   "(a seepline_build model)");
    s.model.work_list = existing_file(s, t, "work_list");
    s.model.solver = t.text("solver").value_or("");
    s.model.storage = t.text("storage").value_or("");
    const std::optional<double> limit = t.number("time_limit");
    // The limit must lie above 0 and at most 30 days: 2592000 seconds passes, while 0 or a
    // negative number fails.
    if (limit && !(*limit > 0.0 && *limit <= kLongestTimeLimit))
        t.fail("time_limit", "must be above 0 and at most " + std::to_string(kLongestTimeLimit) +
                                 " seconds (leave it out for no limit), not " + csv_number(*limit));
    s.model.time_limit = limit.value_or(0.0);
    t.finish();
}

void read_sampling(TomlTable& top, Study& s) {
    if (!top.has("sampling")) top.fail("sampling", "the table [sampling] is missing");
    TomlTable t = top.table("sampling");
    static const std::map<std::string, Method> methods = {
        {"grid", Method::Grid},
        {"monte-carlo", Method::MonteCarlo},
        {"latin-hypercube", Method::LatinHypercube},
        {"table", Method::Table}};
    const std::string method = t.text("method").value_or("");
    const auto m = methods.find(method);
    // An absent method reads as the empty string and is refused here, quoted.
    if (m == methods.end())
        t.fail("method",
               "'" + method + "' is not one of grid, monte-carlo, latin-hypercube, table");
    s.sampling.method = m->second;
    // Only monte-carlo and latin-hypercube take a member count and a seed; for grid and table the
    // count follows from the method, so giving one is refused.
    const bool sampled = m->second == Method::MonteCarlo || m->second == Method::LatinHypercube;
    const std::optional<long long> members = t.integer("members");
    if (sampled && (!members || *members < 1))
        t.fail("members", "give the number of members, at least 1");
    if (members && *members > kMostMembers)
        t.fail("members", std::to_string(*members) + " members are more than a study plans (" +
                              std::to_string(kMostMembers) + ")");
    if (!sampled && members) t.fail("members", "the number of members follows from the method");
    s.sampling.members = members.value_or(0);
    const std::optional<long long> seed = t.integer("seed");
    if (seed && *seed < 0) t.fail("seed", "a seed cannot be negative");
    if (!sampled && seed) t.fail("seed", "only monte-carlo and latin-hypercube take a seed");
    // The seed defaults to 1; negative seeds were refused above, so the cast to unsigned keeps the
    // value.
    s.sampling.seed = static_cast<std::uint64_t>(seed.value_or(1));
    s.sampling.table = existing_file(s, t, "table");
    // The two sides must agree: method = "table" needs the CSV, and any other method must not give
    // one.
    if ((m->second == Method::Table) != !s.sampling.table.empty())
        t.fail("table", "the CSV of member values goes with method = \"table\" only");
    t.finish();
}

void read_parameters(TomlTable& top, Study& s) {
    if (!top.has("parameters")) return;
    TomlTable all = top.table("parameters");
    for (const std::string& name : all.keys_in_file_order()) {
        TomlTable t = all.table(name);
        // A builder model passes true, so read_parameter requires each parameter's key; a template
        // refuses it.
        s.parameters.push_back(read_parameter(t, name, !s.model.builder_path.empty()));
    }
}

void read_outputs(TomlTable& top, Study& s) {
    if (!top.has("outputs")) return;
    TomlTable all = top.table("outputs");
    std::set<std::string> inputs;
    // The parameters' names must be known first, so read_parameters has to run before this.
    for (const Parameter& p : s.parameters) inputs.insert(p.name);
    for (const std::string& name : all.keys_in_file_order()) {
        TomlTable t = all.table(name);
        if (inputs.contains(name))
            t.fail("", "the output '" + name + "' has the name of a parameter");
        s.outputs.push_back(read_output(t, name));
    }
}

void check_names(const Study& s, TomlTable& top) {
    // These are the fixed columns of results.csv; a name holding a comma, quote, newline or blank
    // is refused as a column name as well.
    static const std::set<std::string> reserved = {"member", "status", "seconds", "message"};
    auto check = [&](const std::string& name, const std::string& table) {
        if (reserved.contains(name) || name.find_first_of(",\"\n ") != std::string::npos)
            top.fail(table + "." + name, "'" + name +
                                             "' cannot name a column of results.csv (member, "
                                             "status, seconds, message, blanks, commas, quotes)");
    };
    for (const Parameter& p : s.parameters) check(p.name, "parameters");
    for (const Output& o : s.outputs) check(o.name, "outputs");
}

} // namespace

std::string model_stem(const Study& s) {
    // The stem of whichever model file is set, for instance "dam" for a template "dam.dat".
    const std::string& base =
        s.model.template_path.empty() ? s.model.builder_path : s.model.template_path;
    return fs::path(base).stem().string();
}

Study read_study(const std::string& path) {
    Study s;
    // Kept absolute and normalized so beside() resolves the file's relative names from the study
    // file's folder, whatever the working directory.
    s.path = fs::absolute(path).lexically_normal().string();
    toml::table root;
    try {
        root = toml::parse_file(path);
    } catch (const toml::parse_error& e) {
        // A parse error is reported at the line the parser points to, with no key.
        fail_at(path, static_cast<int>(e.source().begin.line), "", std::string(e.description()));
    }
    TomlTable top(path, root, "");
    read_model(top, s);
    if (top.has("calibration")) {
        s.calibration = true;
        read_calibration_parameters(top, s); // fitted and fixed, no sampling
    } else {
        read_sampling(top, s);
        read_parameters(top, s);
    }
    read_outputs(top, s);
    check_names(s, top);
    // Run after every reader, so a top-level table that none of them took is refused as unknown.
    top.finish();
    // Only the table method may leave the parameters empty; a calibration keeps the default method
    // here, so it too needs at least one parameter.
    if (s.sampling.method != Method::Table && s.parameters.empty())
        top.fail("parameters", "the study varies no parameter: add a [parameters.NAME] table");
    return s;
}

} // namespace study
