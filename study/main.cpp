// seepline_study: many runs of one model, on this machine or as a Slurm job
// array, gathered into one table.
#include "common/app/command_line.hpp"
#include "common/app/exit_status.hpp"
#include "common/app/program_main.hpp"
#include "study/calibration/calibrate_command.hpp"
#include "study/calibration/export_pest.hpp"
#include "study/commands.hpp"
#include "study/option_checks.hpp"
#include "study/study.hpp"

#include <CLI/CLI.hpp>

namespace {

// This is the help footer, set with cli.footer below.
constexpr const char* kExample = R"(
Example: a Monte Carlo study of the earth dam's conductivity.

  DAM.tpl   a copy of DAM.DAT whose conductivity fields read ~   k    ~
  dam_mc.toml
    [model]
    template = "DAM.tpl"
    work_list = "WORK.LST"
    [sampling]
    method = "monte-carlo"
    members = 200
    seed = 1
    [parameters.k]
    distribution = "lognormal"
    mean = 1.0
    cv = 0.3
    [outputs.q]
    kind = "flux"
    nodes = [1, 2, 3]      # here: all 41 nodes of the upstream face
    quantity = "in"
    thresholds = [4.8]

  seepline_study run dam_mc.toml --jobs 2 --progress
  seepline_study submit dam_mc.toml --dir /shared/dam_mc --max-running 50 \
      --sbatch=--partition=short --sbatch=--time=00:10:00 --wait

The folder (default: dam_mc.study beside the study file) holds members.csv,
members/NNNN/ and the tables results.csv, summary.csv and sensitivity.csv.
A study file with a [calibration] table (fitted parameters with start, min,
max; the records to fit) is fitted by  seepline_study calibrate STUDY --jobs 2
and exported by  seepline_study export-pest STUDY  (docs/calibration.md).
The solver and the builder are taken from the folder of seepline_study.
Exit status: 0 every member done, 2 a mistake in the study or the command
line (nothing written), 3 tables written but some member failed or has not
run, 5 an internal error. `member` exits with its solver's status.)";

// Shared by run, submit, gather and member: STUDY must name an existing file, and --dir, when
// given, must not be empty.
void add_common(CLI::App& sub, study::CommandLine& c) {
    sub.add_option("STUDY", c.study_path, "the study file (.toml)")
        ->required()
        ->check(CLI::ExistingFile);
    sub.add_option("--dir", c.dir, "the study folder (default: <STUDY stem>.study beside STUDY)")
        ->type_name("DIR")
        ->check(study::not_empty("a folder"));
}

// calibrate fills its own CalibrateLine, and its --dir has no emptiness check, unlike the one from
// add_common.
CLI::App* add_calibrate(CLI::App& cli, study::CalibrateLine& c) {
    CLI::App* sub = cli.add_subcommand(
        "calibrate", "fit the [calibration]'s parameters to its records (docs/calibration.md)");
    sub->add_option("STUDY", c.study_path, "the study file (.toml)")
        ->required()
        ->check(CLI::ExistingFile);
    sub->add_option("--dir", c.dir, "the folder (default: <STUDY stem>.calibration beside STUDY)")
        ->type_name("DIR");
    sub->add_option("--jobs", c.jobs, "member runs at once (default: the number of cores)")
        ->check(CLI::PositiveNumber);
    sub->add_flag("--slurm", c.slurm, "run each batch of members as a Slurm job array");
    sub->add_option("--max-running", c.max_running, "with --slurm: array tasks at once (%M)")
        ->check(CLI::PositiveNumber);
    // allow_extra_args(false) makes each --sbatch take exactly one value, so a value that itself
    // begins with dashes must be joined by =, as in --sbatch=--time=00:10:00.
    sub->add_option("--sbatch", c.sbatch_args, "with --slurm: an argument for sbatch (repeat)")
        ->type_name("ARG")
        ->allow_extra_args(false);
    sub->add_flag("--force", c.force, "start afresh in a folder made for another calibration");
    return sub;
}

// export-pest and simulated both write STUDY into pest.study_path; the two App pointers are kept
// so that main can tell which of them was parsed.
struct PestLines {
    study::ExportLine pest;
    std::string observations, output;
    CLI::App *exporter = nullptr, *simulated = nullptr;
};

void add_pest(CLI::App& cli, PestLines& l) {
    l.exporter = cli.add_subcommand("export-pest", "write the calibration as a PEST control file "
                                                   "with its template and instruction files");
    l.exporter->add_option("STUDY", l.pest.study_path, "the study file (.toml)")
        ->required()
        ->check(CLI::ExistingFile);
    l.exporter->add_option("--dir", l.pest.dir, "the folder (default: <STUDY stem>.pest)")
        ->type_name("DIR");
    l.simulated = cli.add_subcommand("simulated", "the value of each record at its time, one a "
                                                  "line, from a run's observations table");
    l.simulated->add_option("STUDY", l.pest.study_path, "the study file (.toml)")
        ->required()
        ->check(CLI::ExistingFile);
    l.simulated->add_option("--observations", l.observations, "the run's observations table")
        ->required()
        ->check(CLI::ExistingFile);
    l.simulated->add_option("-o", l.output, "the file written")->required();
}

} // namespace

int main(int argc, char** argv) {
    return app::program_main("seepline_study", [&] {
        CLI::App cli{"seepline_study: runs one model many times, with the parameters a study "
                     "file samples, and gathers each member's observations into tables.",
                     "seepline_study"};
        // --version prints the program name followed by the version string.
        cli.set_version_flag("--version", std::string("seepline_study ") + SEEPLINE_VERSION);
        cli.footer(kExample);
        // Exactly one subcommand must be given, so at most one of the parsed() checks below can be
        // true.
        cli.require_subcommand(1);
        // run, submit, gather and member all fill this one CommandLine; only the chosen
        // subcommand's options are parsed, so their values do not mix.
        study::CommandLine c;
        CLI::App* run = cli.add_subcommand("run", "plan, run the unfinished members here, gather");
        add_common(*run, c);
        run->add_option("--jobs", c.jobs, "members at once (default: the number of cores)")
            ->check(study::whole_number(1, study::kMostJobs));
        run->add_flag("--progress", c.progress, "a live progress line on a terminal");
        // run and submit each register their own --force, but both write the same c.force.
        run->add_flag("--force", c.force, "replace another study's members in the folder");
        CLI::App* submit = cli.add_subcommand("submit", "plan and submit the unfinished members as "
                                                        "a Slurm job array (DIR/study.sbatch)");
        add_common(*submit, c);
        submit->add_option("--max-running", c.max_running, "array tasks at once (%M)")
            ->check(study::whole_number(1, study::kMostMembers));
        submit->add_flag("--wait", c.wait, "wait for the array to end, then gather");
        submit
            ->add_option("--sbatch", c.sbatch_args,
                         "an argument for sbatch (repeat; write "
                         "--sbatch=--partition=NAME)")
            ->type_name("ARG")
            ->allow_extra_args(false);
        submit->add_flag("--force", c.force, "replace another study's members in the folder");
        CLI::App* gather =
            cli.add_subcommand("gather", "(re)write the tables from the finished members");
        add_common(*gather, c);
        CLI::App* member =
            cli.add_subcommand("member", "run one member (what each array task runs)");
        add_common(*member, c);
        member->add_option("--index", c.index, "the member's number")
            ->required()
            ->check(study::whole_number(1, study::kMostMembers));
        study::CalibrateLine cal;
        CLI::App* calibrate = add_calibrate(cli, cal);
        PestLines pest;
        add_pest(cli, pest);
        // When parse_arguments returns false, no command runs and the program ends with kDone.
        if (!app::parse_arguments(cli, argc, argv)) return static_cast<int>(app::kDone);
        // calibrate and the two PEST commands use their own option records and are tested first.
        // member needs no test of its own, because exactly one subcommand was required and it is
        // the only one left.
        if (calibrate->parsed()) return study::calibrate_command(cal);
        if (pest.exporter->parsed()) return study::export_pest_command(pest.pest);
        if (pest.simulated->parsed())
            return study::simulated_command(pest.pest.study_path, pest.observations, pest.output);
        if (run->parsed()) return study::run_command(c);
        if (submit->parsed()) return study::submit_command(c);
        if (gather->parsed()) return study::gather_command(c);
        return study::member_command(c);
    });
}
