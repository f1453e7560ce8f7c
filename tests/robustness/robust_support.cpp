/*
 * Runs the solver as a child process under a time limit and judges the outcome, plus helpers for
 * the robustness tests. The helpers split text into lines, choose truncation offsets and run tasks
 * on two threads, and examples() solves every example input once in full and caches the results.
 * solve fills a scratch Folder with WORK.LST and IN.DAT, feeds the two file names on standard
 * input, and collects the output files. normal_end checks a run for the banner, and same_run
 * compares it with the full run of the same input. disorder returns a non-empty reason only for a
 * hang, a signal, a failed start, or a sanitizer or termination mark on stderr.
 */
#include "tests/robustness/robust_support.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace robust {

// The answers become the child's standard input through answers.txt in dir.
Outcome run_bounded(const std::string& dir, const std::string& exe, const std::string& answers) {
    e2e::write_file(dir + "/answers.txt", answers);
    const std::string in = dir + "/answers.txt", out = dir + "/stdout.txt",
                      err = dir + "/stderr.txt";
    Outcome o;
    const pid_t pid = fork();
    if (pid == 0) {
        // Only calls that are safe between fork and exec in a threaded program.
        const int fi = open(in.c_str(), O_RDONLY);
        const int fo = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int fe = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // 126 means a file or directory could not be set up and 127 that exec failed; disorder
        // reports both as a failed start.
        if (fi < 0 || fo < 0 || fe < 0 || chdir(dir.c_str()) != 0) _exit(126);
        dup2(fi, 0);
        dup2(fo, 1);
        dup2(fe, 2);
        execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Polls with a pause that doubles from 200 µs up to a 20 ms cap, so short runs are noticed
    // quickly without a busy loop.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(kRunLimit);
    int ws = 0;
    auto pause = std::chrono::microseconds(200);
    while (waitpid(pid, &ws, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > limit) {
            kill(pid, SIGKILL);
            // The blocking wait reaps the killed child and fills ws with its signal status.
            waitpid(pid, &ws, 0);
            o.hung = true;
            break;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(20000));
    }
    // A signal is encoded as 128 + signal number. It only counts as killed when the SIGKILL came
    // from somewhere other than the time limit.
    if (WIFSIGNALED(ws)) {
        o.killed = !o.hung;
        o.status = 128 + WTERMSIG(ws);
    } else {
        o.status = WEXITSTATUS(ws);
    }
    o.out = e2e::read_file(out);
    o.err = e2e::read_file(err);
    return o;
}

std::string disorder(const Outcome& o) {
    // Checked before killed, because a hung run also ends by signal.
    if (o.hung) return "the program hung (stopped after " + std::to_string(kRunLimit) + " s)";
    if (o.killed) return "the program was ended by signal " + std::to_string(o.status - 128);
    if (o.status == 126 || o.status == 127) return "the program could not be started";
    // Only the first 2000 characters of stderr are quoted.
    for (const char* mark : {"Sanitizer", "runtime error:", "terminate called"})
        if (o.err.find(mark) != std::string::npos)
            return std::string("the error stream holds \"") + mark + "\": " + o.err.substr(0, 2000);
    return {};
}

// The calling thread and one extra thread draw indices from a shared counter. Only non-empty
// reasons are kept, sorted by index as "i: reason", so the output does not depend on scheduling.
std::vector<std::string> run_parallel(std::size_t n,
                                      const std::function<std::string(std::size_t)>& task) {
    std::atomic<std::size_t> next{0};
    std::mutex m;
    std::vector<std::pair<std::size_t, std::string>> found;
    auto worker = [&] {
        // The atomic increment hands each index to exactly one worker.
        for (std::size_t i = next++; i < n; i = next++) {
            std::string why = task(i);
            if (why.empty()) continue;
            std::lock_guard<std::mutex> lock(m);
            found.emplace_back(i, std::move(why));
        }
    };
    std::thread other(worker);
    worker();
    other.join();
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    for (auto& [i, why] : found) {
        std::string line = std::to_string(i);
        line += ": ";
        line += why;
        out.push_back(std::move(line));
    }
    return out;
}

Folder::~Folder() {
    // Errors go into ec so the destructor never throws.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

// Each piece keeps its newline and a final unterminated piece is kept as it is: "a\nb" gives "a\n"
// and "b". Empty text gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::size_t a = 0;
    while (a < text.size()) {
        std::size_t b = text.find('\n', a);
        b = b == std::string::npos ? text.size() : b + 1;
        out.push_back(text.substr(a, b - a));
        a = b;
    }
    return out;
}

std::string first_lines(const std::vector<std::string>& lines, std::size_t k) {
    std::string t;
    for (std::size_t i = 0; i < k && i < lines.size(); ++i) t += lines[i];
    return t;
}

// Takes every offset below dense, then every stride-th one, plus extras up to n, and always n
// itself. A stride of 0 acts as 1. For example, n = 10, dense = 3, stride = 4 gives 0, 1, 2, 3, 7,
// 10, sorted and without duplicates.
std::vector<std::size_t> sample_offsets(std::size_t n, std::size_t dense, std::size_t stride,
                                        const std::vector<std::size_t>& extra) {
    std::set<std::size_t> s;
    for (std::size_t k = 0; k <= n; ++k)
        if (k < dense || (k - dense) % std::max<std::size_t>(stride, 1) == 0) s.insert(k);
    for (std::size_t k : extra)
        if (k <= n) s.insert(k);
    s.insert(n);
    return {s.begin(), s.end()};
}

std::vector<std::string> example_inputs() {
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    // Looks one directory level deep for .DAT files; a missing root gives an empty list, and the
    // result is sorted for a fixed order.
    const fs::path root = fs::path(SEEPLINE_SOURCE_DIR) / "examples";
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return out;
    for (const auto& d : fs::directory_iterator(root, ec)) {
        if (!d.is_directory()) continue;
        for (const auto& f : fs::directory_iterator(d.path(), ec))
            if (f.is_regular_file() && f.path().extension() == ".DAT")
                out.push_back(f.path().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

SolverRun solve(const std::string& text, const std::string& tag, const std::string& work_list) {
    Folder d(tag);
    // An empty work_list falls back to the default list.
    e2e::write_file(d.file("WORK.LST"), work_list.empty() ? e2e::work_list() : work_list);
    e2e::write_file(d.file("IN.DAT"), text);
    SolverRun r;
    r.o = run_bounded(d.path, SEEPLINE_SOLVER, "IN.DAT\nOUT.PRN\n");
    r.results = e2e::read_file(d.file("RESULT.BIN"));
    r.status_file = e2e::read_file(d.file("fort.110"));
    r.listing = e2e::read_file(d.file("OUT.PRN"));
    return r;
}

bool normal_end(const SolverRun& r) {
    // The banner may appear on stdout or in the listing; the exit status must also be 0.
    return r.o.status == 0 && (r.o.out.find(kBanner) != std::string::npos ||
                               r.listing.find(kBanner) != std::string::npos);
}

bool same_run(const SolverRun& r, const SolverRun& full) {
    // Compares exit status, RESULT.BIN and fort.110 byte for byte; stdout and the listing are not
    // compared.
    return disorder(r.o).empty() && r.o.status == full.o.status && r.results == full.results &&
           r.status_file == full.status_file;
}

const std::vector<Example>& examples() {
    // Built once on first call; every full run is done here, two at a time.
    static const std::vector<Example> all = [] {
        std::vector<Example> v;
        for (const std::string& p : example_inputs()) {
            Example e;
            e.path = p;
            e.text = e2e::read_file(p);
            // Lines 5 on of the example's WORK.LST may ask for larger pools.
            const std::string own = std::filesystem::path(p).parent_path() / "WORK.LST";
            const std::vector<std::string> l = lines_of(e2e::read_file(own));
            e.work_list = e2e::work_list();
            // The first four lines of the example's own list are skipped and the rest are appended
            // to the default list.
            for (std::size_t k = 4; k < l.size(); ++k) e.work_list += l[k];
            v.push_back(std::move(e));
        }
        run_parallel(v.size(), [&](std::size_t i) {
            const auto t0 = std::chrono::steady_clock::now();
            v[i].full = solve(v[i].text, "whole", v[i].work_list);
            v[i].seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            v[i].usable = normal_end(v[i].full);
            // Results are stored straight into v, each task writing only its own element, so the
            // returned reasons stay empty.
            return std::string();
        });
        return v;
    }();
    return all;
}

std::string describe(const Outcome& o) {
    auto tail = [](const std::string& s) {
        // Keeps the last 600 characters behind "...".
        return s.size() > 600 ? "..." + s.substr(s.size() - 600) : s;
    };
    return "status " + std::to_string(o.status) + "\n--- stderr:\n" + tail(o.err) +
           "\n--- stdout (end):\n" + tail(o.out);
}

} // namespace robust
