/*
 * Turns a calibration into a folder an external estimation program can run from, and reads a run's
 * observations back for that program. export_pest_command first refuses builder models and names
 * over the program's length limits. It then writes the control file, the template with fixed
 * parameters filled in, the instruction file, the observation file and a shell script. The script
 * runs the solver and then this program's simulated command, whose one-value-a-line output is what
 * the instruction file reads. Observation names come from record lines in both the control and
 * instruction files, so both list the records in the same order.
 */
#include "study/calibration/export_pest.hpp"

#include "common/app/exit_status.hpp"
#include "common/app/failure.hpp"
#include "common/vocabulary/output_files.hpp"
#include "study/calibration/calibration_reader.hpp"
#include "study/calibration/model_runs.hpp"
#include "study/csv.hpp"
#include "study/member.hpp"
#include "study/programs.hpp"
#include "study/template_file.hpp"
#include "study/toml_table.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>

namespace study {
namespace {

namespace fs = std::filesystem;

// The estimation program's names are short: 12 characters for parameters
// and groups, 20 for observations.
void check_names(const Calibration& c) {
    for (const FitParameter& p : c.parameters)
        if (p.name.size() > 12)
            fail_at(c.study.path, p.line, "parameters." + p.name,
                    "a PEST parameter name has at most 12 characters");
    // Outputs become observation groups in the control file, so their names must meet the group
    // limit.
    for (const Output& o : c.study.outputs)
        if (o.name.size() > 12)
            fail_at(c.study.path, o.line, "outputs." + o.name,
                    "a PEST observation group name has at most 12 characters");
}

std::string observation_name(const Record& r) {
    std::string name = "r";
    name += std::to_string(r.line);
    return name;
}

// Ten significant digits in %g form, e.g. 0.1 gives "0.1" and 1e-7 gives "1e-07".
std::string num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.10g", v);
    return b;
}

std::string control_file(const Calibration& c, const std::string& stem) {
    const std::vector<std::size_t> fitted = c.fitted();
    // Groups are the records' outputs, each once, in the order first met; e.g. records for head,
    // flow, head give the groups head, flow.
    std::vector<std::string> groups;
    for (const Record& r : c.records)
        if (std::find(groups.begin(), groups.end(), r.output) == groups.end())
            groups.push_back(r.output);
    std::ostringstream o;
    // The counts line carries the number of fitted parameters, of records and of observation
    // groups; the other fixed lines are written as they stand.
    o << "pcf\n* control data\nrestart estimation\n"
      << fitted.size() << " " << c.records.size() << " 1 0 " << groups.size() << "\n"
      << "1 1 single point 1 0 0\n"
      << "10.0 -3.0 0.3 0.03 10\n10.0 10.0 0.001\n0.1\n"
      << c.settings.max_iterations << " 0.005 4 4 0.005 4\n1 1 1\n"
      << "* parameter groups\nfitted relative " << num(c.settings.step) << " 0.0 "
      << (c.settings.central ? "always_3" : "always_2") << " 2.0 parabolic\n"
      << "* parameter data\n";
    // Only fitted parameters are listed, because the fixed ones are written straight into the
    // template; a log parameter is marked for a log transform, the others not.
    for (std::size_t j : fitted) {
        const FitParameter& p = c.parameters[j];
        o << p.name << (p.log ? " log factor " : " none relative ") << num(p.value) << " "
          << num(p.min) << " " << num(p.max) << " fitted 1.0 0.0 1\n";
    }
    o << "* observation groups\n";
    for (const std::string& g : groups) o << g << "\n";
    o << "* observation data\n";
    // One observation per record, with its measured value, weight and output as group, in record
    // order so that it matches the instruction file line for line.
    for (const Record& r : c.records)
        o << observation_name(r) << " " << num(r.value) << " " << num(r.weight) << " " << r.output
          << "\n";
    // The template is paired with the member input name, so the estimation program writes the
    // filled input where the solver in model.sh reads it.
    o << "* model command line\n./model.sh\n* model input/output\n"
      << stem << ".tpl " << member_input_name(c.study) << "\nrecords.ins simulated.txt\n";
    return o.str();
}

// The study's template with the fixed parameters written in.
std::string pest_template(const Calibration& c) {
    // Expects a template model; export_pest_command refuses a study without one before this is
    // called.
    const Template t = read_template(c.study.model.template_path);
    std::vector<std::string> lines = t.lines;
    for (const Marker& m : t.markers)
        for (const FitParameter& p : c.parameters) {
            if (p.name != m.name || p.fitted) continue;
            std::string text;
            // Each fixed parameter's marker is overwritten with its value formatted to exactly the
            // marker width, so the line keeps its column layout; fitted markers stay for the
            // estimation program to fill. Line and column are 1-based, hence the minus one.
            format_in_width(p.value, m.width, false, text); // checked before
            lines[static_cast<std::size_t>(m.line - 1)].replace(
                static_cast<std::size_t>(m.column - 1), static_cast<std::size_t>(m.width), text);
        }
    // The `ptf ~` header goes before the template's own lines, each copied with a newline ending.
    std::string out = "ptf ~\n";
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

std::string instruction_file(const Calibration& c) {
    // Each record gets one instruction that advances one line and reads the named observation, so
    // simulated.txt must hold exactly one value per line in record order, as simulated_command
    // writes it.
    std::string out = "pif @\n";
    for (const Record& r : c.records) {
        out += "l1 !";
        out += observation_name(r);
        out += "!\n";
    }
    return out;
}

// Single quotes keep a path with spaces as one shell word.
std::string quoted(const std::string& s) {
    std::string q = "'";
    q += s;
    q += '\'';
    return q;
}

// The solver runs quietly on the member input in the script's folder and writes the study's
// observation table; the solver and storage options are added only when the study sets them.
std::string model_script(const Calibration& c) {
    std::string solver = quoted(sibling_program("seepage_solver")) + " " +
                         member_input_name(c.study) + " --dir . -q --observe " +
                         study_observation_file();
    if (!c.study.model.solver.empty()) solver += " --solver " + c.study.model.solver;
    if (!c.study.model.storage.empty()) solver += " --storage " + c.study.model.storage;
    // With set -e the script stops at the first failing command, and removing simulated.txt first
    // means a failed run leaves no values from the previous run to be read.
    return "#!/bin/sh\n"
           "# Written by seepline_study export-pest: run by the estimation program in this\n"
           "# folder once it has filled the template.\n"
           "set -e\ncd \"$(dirname \"$0\")\"\nrm -f simulated.txt\n" +
           solver + "\n" + quoted(own_program()) + " simulated " + quoted(c.study.path) +
           " --observations " + member_observations_name(c.study) + " -o simulated.txt\n";
}

} // namespace

int export_pest_command(const ExportLine& line) {
    const Calibration c = read_calibration(line.study_path);
    // A builder model has no template with fixed columns; the failure names the key model.builder.
    if (c.study.model.template_path.empty())
        fail_at(c.study.path, 0, "model.builder",
                "export-pest takes a template model (a builder model's keys have no fixed "
                "columns for the estimation program to write)");
    check_names(c);
    // The folder defaults to one beside the study named after its stem, e.g. /work/dam.toml gives
    // /work/dam.pest; a given --dir is also made absolute and normalized.
    const fs::path p = fs::absolute(line.study_path);
    const std::string dir =
        fs::absolute(line.dir.empty() ? p.parent_path() / (p.stem().string() + ".pest")
                                      : fs::path(line.dir))
            .lexically_normal()
            .string();
    const std::string stem = model_stem(c.study);
    fs::create_directories(dir);
    write_whole_file(dir + "/" + stem + ".pst", control_file(c, stem));
    write_whole_file(dir + "/" + stem + ".tpl", pest_template(c));
    write_whole_file(dir + "/records.ins", instruction_file(c));
    write_observation_file(c.study, dir);
    // The work list is copied as WORK.LST only when the study names one, replacing any earlier
    // copy.
    if (!c.study.model.work_list.empty())
        fs::copy_file(c.study.model.work_list, dir + "/WORK.LST",
                      fs::copy_options::overwrite_existing);
    write_whole_file(dir + "/model.sh", model_script(c));
    // The control file names ./model.sh as the model command, so the script must be executable;
    // owner and group execute bits are added to the existing permissions.
    fs::permissions(dir + "/model.sh", fs::perms::owner_exec | fs::perms::group_exec,
                    fs::perm_options::add);
    std::cout << "wrote " << dir << "/" << stem << ".pst (" << c.fitted().size() << " parameters, "
              << c.records.size() << " observations), " << stem
              << ".tpl, records.ins and model.sh\n";
    return app::kDone;
}

int simulated_command(const std::string& study_path, const std::string& observations,
                      const std::string& output) {
    const Calibration c = read_calibration(study_path);
    const RecordValues v = record_values(c, observations);
    // A count that differs from the records means some record got no value; the failure points to
    // the records file line when the problem record is known, and is otherwise reported as
    // unconverged, which makes the script stop under set -e.
    if (v.values.size() != c.records.size()) {
        if (v.problem) fail_at(c.settings.records, v.problem->line, "", v.why);
        throw app::Failure(app::kUnconverged, v.why);
    }
    std::string out;
    for (double x : v.values) {
        char b[32];
        // Exponent form with fifteen digits after the point, one line per record, in record order.
        std::snprintf(b, sizeof b, "%.15e\n", x);
        out += b;
    }
    write_whole_file(output, out);
    return app::kDone;
}

} // namespace study
