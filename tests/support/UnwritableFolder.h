// Test support: a folder that cannot be written while this lives. The folder is made read-only; a process
// that ignores permissions (root) gets a file-size limit of 8 bytes instead, so every write breaks off
// part-way as on a full disk (the limit's signal is ignored meanwhile).
#pragma once
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>

namespace support {

class UnwritableFolder {
public:
    explicit UnwritableFolder(const std::filesystem::path& folder) : folder_(folder) {
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        ::getrlimit(RLIMIT_FSIZE, &previousLimit_);
        previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        if (root_) {
            rlimit small = previousLimit_;
            small.rlim_cur = 8;
            ::setrlimit(RLIMIT_FSIZE, &small);
        }
    }
    ~UnwritableFolder() {
        if (root_) ::setrlimit(RLIMIT_FSIZE, &previousLimit_);
        ::signal(SIGXFSZ, previousHandler_);
        std::error_code ec;
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, ec);
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

private:
    std::filesystem::path folder_;
    bool root_ = ::geteuid() == 0;
    rlimit previousLimit_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

}  // namespace support
