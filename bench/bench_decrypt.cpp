// Deciphering throughput of an archive build (one salt for every file, as the sample maker makes them),
// beside `openssl enc -d` on the same files in the same run. Each pass starts with a cold key cache and
// empty output folders, as a start-up does. Counters: game and openssl throughput in MiB/s and their
// ratio (goal 0.8 or more).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>

#include "platform/rijn.h"
#include "tests/support/RunProcess.h"
#include "tests/support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

const std::string kPassword = "Daduz-Idizaz";
constexpr int kFiles = 16;
constexpr size_t kFileSize = 256 * 1024;  // 4 MiB in all
const char* const kOpenssl = "/usr/bin/openssl";

std::string FileName(int i) { return "f" + std::to_string(100 + i); }

const support::ScratchFolder& Archive() {
    static support::ScratchFolder folder("bench-decrypt");
    static bool made = false;
    if (!made) {
        const unsigned char salt[8] = {9, 8, 7, 6, 5, 4, 3, 2};
        std::mt19937 gen(1);
        std::string plain(kFileSize, '\0');
        fs::create_directories(folder / "qvcg");
        for (int i = 0; i < kFiles; ++i) {
            for (char& c : plain) c = static_cast<char>(gen() & 0xFF);
            support::WriteBytes(folder / "plain", plain);
            EncryptFile((folder / "plain").string(), (folder / ("qvcg/" + FileName(i) + ".rpg")).string(), kPassword,
                        salt);
        }
        made = true;
    }
    return folder;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_DecipherArchiveBesideOpenssl(benchmark::State& state) {
    const support::ScratchFolder& folder = Archive();
    if (!fs::exists(kOpenssl)) {
        state.SkipWithError("no /usr/bin/openssl");
        return;
    }
    const std::string root = folder.root.string();
    double gameSeconds = 0, opensslSeconds = 0;
    for (auto _ : state) {
        // Fresh output folders, as a start-up deciphers into a fresh data folder (untimed).
        for (const char* out : {"temp/cg", "openssl"}) {
            fs::remove_all(folder / out);
            fs::create_directories(folder / out);
        }
        ResetRijnState();
        std::error_code error;
        const rt::Folder cg = rt::Folder::Open(folder / "temp/cg", error);
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kFiles; ++i) {
            bool ok = DecryptFile(root + "\\qvcg\\" + FileName(i) + ".rpg", cg, FileName(i) + ".qpg", kPassword);
            benchmark::DoNotOptimize(ok);
        }
        auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < kFiles; ++i) {
            support::RunProcess({kOpenssl, "enc", "-d", "-aes-256-cbc", "-pbkdf2", "-pass", "pass:" + kPassword, "-in",
                                 (folder / ("qvcg/" + FileName(i) + ".rpg")).string(), "-out",
                                 (folder / ("openssl/" + FileName(i))).string()});
        }
        auto t2 = std::chrono::steady_clock::now();
        gameSeconds += Seconds(t1 - t0);
        opensslSeconds += Seconds(t2 - t1);
        state.SetIterationTime(Seconds(t1 - t0));
    }
    const double mib = static_cast<double>(state.iterations()) * kFiles * kFileSize / (1024.0 * 1024.0);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFiles * static_cast<int64_t>(kFileSize));
    state.counters["game_MiB/s"] = mib / gameSeconds;
    state.counters["openssl_MiB/s"] = mib / opensslSeconds;
    state.counters["ratio"] = opensslSeconds / gameSeconds;
}
BENCHMARK(BM_DecipherArchiveBesideOpenssl)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
