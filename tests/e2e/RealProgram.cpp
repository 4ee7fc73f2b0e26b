// End-to-end test support: the real program (build/sidebrawl) started on a game folder, as a player starts
// it.
#include "e2e/RealProgram.h"

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "support/RunProcess.h"

namespace fs = std::filesystem;

ReadWatch::ReadWatch(const fs::path& file) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    // A failed watch ends in the same -1 as a failed init, so Watching() answers for both.
    if (fd_ >= 0 && inotify_add_watch(fd_, file.c_str(), IN_CLOSE_NOWRITE) < 0) {
        close(fd_);
        fd_ = -1;
    }
}

ReadWatch::~ReadWatch() {
    if (fd_ >= 0) close(fd_);
}

bool ReadWatch::WaitUntilRead(pid_t program, std::chrono::milliseconds limit) const {
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    for (;;) {
        pollfd ready{fd_, POLLIN, 0};
        // The event is never read off the descriptor, only polled for. Slices of 100 ms let the
        // loop notice a program that ended without reading the file.
        if (poll(&ready, 1, 100) == 1) return true;
        if (Ended(program) || std::chrono::steady_clock::now() >= giveUp) return false;
    }
}

bool Ended(pid_t pid) {
    siginfo_t info{};
    // With WNOHANG a child still running gives 0 and an si_pid of 0, so info starts zeroed. An
    // error, such as no such child, counts as ended.
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == pid;
}

pid_t StartRealProgram(const fs::path& game, const std::vector<std::string>& wrapper) {
    // Watched before the spawn, or a quick start could read the file unseen.
    const ReadWatch scores(game / "scr.ini");
    if (!scores.Watching()) return -1;
    std::vector<std::string> command(wrapper);
    command.push_back((fs::path(SIDEBRAWL_BINARY_DIR) / "sidebrawl").string());
    const pid_t pid = support::Spawn(
        command, {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "SIDEBRAWL_GAME_DIR=" + game.string()});
    if (pid <= 0) return -1;
    if (scores.WaitUntilRead(pid, std::chrono::seconds(60))) return pid;
    // Ended() leaves the child unreaped, so the pid cannot have passed to another process by now.
    kill(pid, SIGKILL);
    support::WaitForExit(pid, std::chrono::seconds(30));
    return -1;
}
