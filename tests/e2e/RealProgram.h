// End-to-end test support: the real program (build/sidebrawl) started on a game folder, as a player starts
// it.
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

// Starts the real program on the game folder with SDL's headless drivers, through the wrapper's words when
// there are any (the wrapper must end in an exec of the program, so the process is the game's), and returns
// its process id once its start-up has read the rankings, the last file it reads before the title; -1 when
// it did not get that far (it is then killed, or waited for when it ended by itself).
pid_t StartRealProgram(const std::filesystem::path& game, const std::vector<std::string>& wrapper = {});

// Whether a program started has ended, leaving it to be waited for: its process id stays its own until then.
bool Ended(pid_t pid);
