/*
 * Runs the unfinished members of a study on this machine, with at most settings.jobs member
 * processes at a time. Each member is forked with start_function, and its pid is mapped to its
 * folder. The loop starts members until the limit is reached, then waits up to a second for any
 * child to end, records it, and repeats until nothing is left to start or running. A Tally counts
 * the members already finished in the folder together with those ending now, and it drives the
 * progress line and its time estimate.
 */
#include "study/runner.hpp"

#include "study/member.hpp"
#include "study/member_status.hpp"
#include "study/process.hpp"

#include <cstdio>
#include <filesystem>
#include <map>
#include <unistd.h>

namespace study {
namespace {

struct Tally {
    long long total = 0, done = 0, failed = 0;
    double started = 0;
    long long ended_here = 0; // members this run saw end
};

void show_progress(const Tally& t, std::size_t running) {
    // Members neither finished nor running, which are those still to start.
    const long long left = t.total - t.done - t.failed - static_cast<long long>(running);
    std::string eta = "?";
    if (t.ended_here > 0) {
        // For example, 60 s since the start with 4 members ended gives 15 s each; 6 left plus 2
        // running gives 120s.
        const double per = (seconds_now() - t.started) / static_cast<double>(t.ended_here);
        // The time per ended member already counts the members run side by side.
        const double secs = per * static_cast<double>(left + static_cast<long long>(running));
        char b[32];
        std::snprintf(b, sizeof b, "%.0fs", secs);
        eta = b;
    }
    std::fprintf(stderr, "\rmembers %lld/%lld done, %lld failed, %zu running, time left %s   ",
                 t.done, t.total, t.failed, running, eta.c_str());
    std::fflush(stderr);
}

void record(const std::string& dir, const Ended& e, Tally& tally) {
    MemberStatus s = read_status(dir);
    if (!s.finished) {
        s.finished = true;
        // A member process that ended without writing a finished status failed even when it exited
        // with 0, so it gets a nonzero status and counts as failed.
        s.status = e.status == 0 ? 5 : e.status;
        s.message = last_line(dir + "/member.log");
        if (s.message.empty())
            s.message = "the member process ended with status " + std::to_string(e.status);
        write_status(dir, s);
    }
    (s.status == 0 ? tally.done : tally.failed) += 1;
    ++tally.ended_here;
}

} // namespace

std::vector<long long> unfinished_members(const Study& s, const StudyFolder& f,
                                          const MemberTable& t) {
    const long long count = static_cast<long long>(t.rows.size());
    std::vector<long long> left;
    for (long long i = 1; i <= count; ++i)
        if (const std::string dir = f.member(i, count); !member_state(s, dir).finished) {
            require_folder(dir, "member " + std::to_string(i));
            left.push_back(i);
        }
    return left;
}

void run_members(const Study& s, const StudyFolder& f, const MemberTable& t,
                 const RunSettings& settings) {
    const std::vector<long long> left = unfinished_members(s, f, t);
    const long long count = static_cast<long long>(t.rows.size());
    Tally tally;
    tally.total = count;
    tally.started = seconds_now();
    // Members finished in an earlier run count toward the totals, so the progress line shows the
    // whole study.
    for (long long i = 1; i <= count; ++i) {
        const MemberStatus st = member_state(s, f.member(i, count));
        if (st.finished) (st.status == 0 ? tally.done : tally.failed) += 1;
    }
    // The line uses carriage returns, so it is shown only when standard error is a terminal.
    const bool progress = settings.progress && isatty(2);
    // Blocked before the first fork so that no SIGCHLD is lost before wait_for_child sleeps on it.
    hold_child_signals();
    std::map<pid_t, std::string> running;
    std::size_t next = 0;
    while (next < left.size() || !running.empty()) {
        while (next < left.size() && running.size() < static_cast<std::size_t>(settings.jobs)) {
            const std::string dir = f.member(left[next], count);
            std::filesystem::create_directories(dir);
            const long long index = left[next];
            const pid_t pid = start_function(
                [&] {
                    const MemberStatus st = run_member(s, f, t, index);
                    if (st.status != 0 && !st.message.empty())
                        std::fprintf(stderr, "member %lld: %s\n", index, st.message.c_str());
                    // An exit status keeps only 8 bits, so larger statuses are capped at 255
                    // instead of wrapping.
                    return st.status > 255 ? 255 : st.status;
                },
                dir + "/member.log");
            running[pid] = dir;
            ++next;
        }
        if (progress) show_progress(tally, running.size());
        if (const std::optional<Ended> e = wait_for_child(1.0)) {
            const auto it = running.find(e->pid);
            // A child that is not a member started here is skipped.
            if (it == running.end()) continue;
            record(it->second, *e, tally);
            running.erase(it);
        }
    }
    if (progress) {
        show_progress(tally, 0);
        std::fprintf(stderr, "\n");
    }
}

} // namespace study
