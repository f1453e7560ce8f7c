/*
 * Runs the tested programs from the shell for end-to-end tests and reads back what they wrote.
 * run_args waits for the command through std::system. start_args forks a child that execs /bin/sh,
 * which in turn execs the program, and wait_for later reaps it by its process id and reads its two
 * output files. Both send the console output to files named after the run folder and kept beside
 * it, and snapshot reads every file under a folder so two states can be compared. wait_until is
 * the polling loop a test uses while a started program runs.
 */
#include "tests/support/command_run.hpp"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace e2e {

ProgramRun run_args(const std::string& dir, const std::string& exe, const std::string& args,
                    const std::string& prefix) {
    // The console output is kept beside the folder, so that a snapshot of the
    // folder shows only what the program wrote there.
    const std::string out = dir + "/../" + std::filesystem::path(dir).filename().string();
    const std::string cmd = "cd '" + dir + "' && " + prefix + " '" + exe + "' " + args +
                            " < /dev/null > '" + out + ".stdout' 2> '" + out + ".stderr'";
    const int rc = std::system(cmd.c_str());
    ProgramRun r;
    // A program ended by a signal gets -1 here, while wait_for gives 128 plus the signal.
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = read_file(out + ".stdout");
    r.err = read_file(out + ".stderr");
    return r;
}

namespace {

// In the child between fork and exec: only calls that are safe there.
[[noreturn]] void exec_in(const std::string& dir, const std::string& cmd, const std::string& out) {
    // The files are opened before chdir, so a relative output path is taken from the test's
    // folder, not from dir.
    const int in = ::open("/dev/null", O_RDONLY);
    const int o = ::open((out + ".stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = ::open((out + ".stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // _exit leaves without running exit handlers or flushing the stdio buffers the child copied
    // from the test.
    if (in < 0 || o < 0 || e < 0 || ::chdir(dir.c_str()) != 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(o, 1);
    ::dup2(e, 2);
    ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
}

} // namespace

Started start_args(const std::string& dir, const std::string& exe, const std::string& args,
                   const std::vector<std::string>& env) {
    Started s;
    s.output = dir + "/../" + std::filesystem::path(dir).filename().string();
    // The shell execs the program, so that the process id is the program's.
    std::string cmd;
    for (const std::string& v : env) cmd += "export '" + v + "'; ";
    cmd += "exec '" + exe + "' " + args;
    // Buffered output is flushed before fork; otherwise the child would inherit it and it could be
    // written twice.
    std::fflush(nullptr);
    s.pid = ::fork();
    // The child never returns from exec_in. The parent gets the child's process id, or a negative
    // value if fork failed.
    if (s.pid == 0) exec_in(dir, cmd, s.output);
    return s;
}

ProgramRun wait_for(const Started& s) {
    ProgramRun r;
    int rc = 0;
    // A failed fork (pid not above 0) or a failed wait gives status -1, and then no output is
    // read.
    if (s.pid <= 0 || ::waitpid(s.pid, &rc, 0) != s.pid) {
        r.status = -1;
        return r;
    }
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : WIFSIGNALED(rc) ? 128 + WTERMSIG(rc) : -1;
    r.out = read_file(s.output + ".stdout");
    r.err = read_file(s.output + ".stderr");
    return r;
}

// done is checked before any sleep, so a condition that already holds returns true even with
// seconds = 0. The deadline is only tested after a failed check.
bool wait_until(const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::map<std::string, std::string> snapshot(const std::string& dir) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> files;
    // Paths are stored relative to dir, so snapshots of the same folder at two times compare as
    // equal maps.
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file())
            files[fs::relative(e.path(), dir).string()] = read_file(e.path().string());
    return files;
}

} // namespace e2e
