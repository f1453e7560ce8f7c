/*
 * Forks and supervises the child processes a study runs: either a new program (start_process,
 * which execs) or a function of this program (start_function). Both paths go through settle_child,
 * which puts the child in its own process group, has the kernel kill it when the parent dies, and
 * points stdin at /dev/null and stdout and stderr at files. hold_child_signals blocks SIGCHLD
 * before children start, so wait_for_child and run_process can sleep in sigtimedwait until a child
 * ends or time runs out, then reap it with a non-blocking waitpid. Exit statuses are decoded into
 * Ended, with a death by signal folded to 128 plus the signal number.
 */
#include "study/process.hpp"

#include "common/app/failure.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace study {
namespace {

void redirect(int fd, const std::string& path, int flags) {
    // An empty path means the stream is discarded; mode 0644 applies only when O_CREAT makes the
    // file.
    const int f = open(path.empty() ? "/dev/null" : path.c_str(), flags, 0644);
    if (f < 0) {
        std::fprintf(stderr, "cannot open %s: %s\n", path.c_str(), std::strerror(errno));
        // This runs in the child, so it leaves with _exit, skipping the parent's atexit handlers
        // and stdio buffers.
        _exit(127);
    }
    dup2(f, fd);
    close(f);
}

// A child in its own process group, killed with its parent, its output redirected.
void settle_child(pid_t parent, const std::string& out, const std::string& err) {
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(137); // the parent died before the line above
    redirect(0, "", O_RDONLY);
    redirect(1, out, O_WRONLY | O_CREAT | O_TRUNC);
    // The same path shares one descriptor; opening it twice with O_TRUNC would give two offsets,
    // and the streams would overwrite each other.
    if (!err.empty() && err == out)
        dup2(1, 2);
    else
        redirect(2, err, O_WRONLY | O_CREAT | O_TRUNC);
}

[[noreturn]] void become(const Command& c, pid_t parent) {
    settle_child(parent, c.stdout_path, c.stderr_path);
    sigset_t none;
    sigemptyset(&none);
    // The blocked SIGCHLD set by hold_child_signals is inherited across fork and exec, so it is
    // cleared before the new program starts.
    sigprocmask(SIG_SETMASK, &none, nullptr);
    std::vector<char*> args;
    for (const std::string& a : c.argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // execv does not search PATH, so argv[0] must be the program's path.
    execv(args[0], args.data());
    std::fprintf(stderr, "cannot start %s: %s\n", args[0], std::strerror(errno));
    _exit(127);
}

Ended decode(pid_t pid, int raw) {
    Ended e;
    e.pid = pid;
    if (WIFSIGNALED(raw)) {
        e.signalled = true;
        // For example, a child killed by SIGKILL (9) reports status 137.
        e.status = 128 + WTERMSIG(raw);
    } else {
        e.status = WEXITSTATUS(raw);
    }
    return e;
}

} // namespace

double seconds_now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void hold_child_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGCHLD);
    sigprocmask(SIG_BLOCK, &set, nullptr);
}

pid_t start_process(const Command& c) {
    if (c.argv.empty()) throw app::Failure(app::kInternalError, "no program to start");
    const pid_t parent = getpid();
    // Flushes every stdio buffer so that unwritten output is not written a second time by the
    // child.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
        throw app::Failure(app::kNoStorage,
                           "cannot start " + c.argv[0] + ": " + std::strerror(errno));
    if (pid == 0) become(c, parent);
    setpgid(pid, pid); // also from this side, so a kill right away reaches the group
    return pid;
}

pid_t start_function(const std::function<int()>& body, const std::string& log_path) {
    const pid_t parent = getpid();
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
        throw app::Failure(app::kNoStorage,
                           std::string("cannot start a member: ") + std::strerror(errno));
    if (pid == 0) {
        settle_child(parent, log_path, log_path);
        // Stays kInternalError when body throws, so a crash in the member code is reported as a
        // failure.
        int status = app::kInternalError;
        try {
            status = body();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "seepline_study: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "seepline_study: internal error\n");
        }
        std::fflush(nullptr);
        _exit(status); // not exit(): the parent's buffers and objects are not this child's
    }
    setpgid(pid, pid);
    return pid;
}

std::optional<Ended> wait_for_child(double seconds) {
    const double until = seconds_now() + seconds;
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGCHLD);
    for (;;) {
        int raw = 0;
        const pid_t pid = waitpid(-1, &raw, WNOHANG);
        if (pid > 0) return decode(pid, raw);
        if (pid < 0) return std::nullopt; // no child left
        const double left = until - seconds_now();
        if (left <= 0.0) return std::nullopt;
        timespec ts;
        ts.tv_sec = static_cast<time_t>(left);
        ts.tv_nsec = static_cast<long>((left - static_cast<double>(ts.tv_sec)) * 1e9);
        // Sleeps until a SIGCHLD is pending or the time is up; the loop then polls waitpid again,
        // because one signal can stand for several ended children.
        sigtimedwait(&set, nullptr, &ts);
    }
}

void kill_process(pid_t pid) {
    // The negative pid reaches the whole group, whose id equals the child's pid since both sides
    // call setpgid; the second call signals the child itself as well.
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
}

Ended run_process(const Command& c, double time_limit, bool& timed_out) {
    hold_child_signals();
    const pid_t pid = start_process(c);
    const double until = seconds_now() + time_limit;
    timed_out = false;
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGCHLD);
    for (;;) {
        int raw = 0;
        const pid_t r = waitpid(pid, &raw, WNOHANG);
        if (r == pid) return decode(pid, raw);
        // An EINTR from waitpid is only an interruption, so the loop retries it.
        if (r < 0 && errno != EINTR)
            throw app::Failure(app::kInternalError, "lost track of " + c.argv[0]);
        const double left = until - seconds_now();
        // The kill is sent once; the loop then keeps waiting so the killed child is reaped and its
        // status returned.
        if (time_limit > 0.0 && left <= 0.0 && !timed_out) {
            timed_out = true;
            kill_process(pid);
            continue;
        }
        // Sleeps until the limit, or one second at a time when there is no limit or the child has
        // already been killed; for example, 3.5 s left gives tv_sec 3 and tv_nsec 500000000.
        const double wait = time_limit > 0.0 && !timed_out ? left : 1.0;
        timespec ts;
        ts.tv_sec = static_cast<time_t>(wait);
        ts.tv_nsec = static_cast<long>((wait - static_cast<double>(ts.tv_sec)) * 1e9);
        sigtimedwait(&set, nullptr, &ts);
    }
}

} // namespace study
