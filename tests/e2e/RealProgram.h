// End-to-end test support: the real program (build/sidebrawl) started on a game folder, as a player starts
// it.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

// Whether a file has been read by a program: opened and closed again without writing.
class ReadWatch {
public:
    explicit ReadWatch(const std::filesystem::path& file);
    ~ReadWatch();
    ReadWatch(const ReadWatch&) = delete;
    ReadWatch& operator=(const ReadWatch&) = delete;

    bool Watching() const { return fd_ >= 0; }
    // False when the program ended first or the limit passed.
    bool WaitUntilRead(pid_t program, std::chrono::milliseconds limit) const;

private:
    int fd_;
};

// Starts the real program on the game folder with SDL's headless drivers, through the wrapper's words when
// there are any (the wrapper must end in an exec of the program, so the process is the game's), and returns
// its process id once its start-up has read the rankings, the last file it reads before the title; -1 when
// it did not get that far (it is then killed, or waited for when it ended by itself).
pid_t StartRealProgram(const std::filesystem::path& game, const std::vector<std::string>& wrapper = {});

// Whether a program started has ended, leaving it to be waited for: its process id stays its own until then.
bool Ended(pid_t pid);
