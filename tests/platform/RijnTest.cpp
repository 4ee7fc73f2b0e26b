#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "platform/rijn.h"
#include "support/RunProcess.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;
using support::ReadBytes;
using support::WriteBytes;

namespace {

const char* const kOpenssl = "/usr/bin/openssl";
const std::string kPassword = "Daduz-Idizaz";
const unsigned char kSalt[8] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE};

std::string RandomBytes(size_t size, unsigned seed) {
    std::mt19937 gen(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(gen() & 0xFF);
    return bytes;
}

int Openssl(bool decipher, const fs::path& in, const fs::path& out, const std::string& password) {
    std::vector<std::string> args{kOpenssl, "enc"};
    if (decipher) args.push_back("-d");
    for (const char* a : {"-aes-256-cbc", "-pbkdf2", "-pass"}) args.push_back(a);
    args.push_back("pass:" + password);
    for (const std::string& a : {std::string("-in"), in.string(), std::string("-out"), out.string()}) args.push_back(a);
    return support::RunProcess(args);
}

class Rijn : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRijnState();
        fs::create_directories(folder / "qvcg");
        fs::create_directories(folder / "temp/cg");
    }
    support::ScratchFolder folder{"rijn"};
    std::string Game(const std::string& relative) const { return folder.root.string() + "\\" + relative; }
};

}  // namespace

TEST_F(Rijn, DeciphersWhatOpensslMakesByteExact) {
    if (!fs::exists(kOpenssl)) GTEST_SKIP() << "no " << kOpenssl;
    for (size_t size : {0u, 1u, 15u, 16u, 17u, 4096u, 300001u}) {
        const std::string plain = RandomBytes(size, static_cast<unsigned>(size));
        WriteBytes(folder / "plain", plain);
        ASSERT_EQ(Openssl(false, folder / "plain", folder / "qvcg/a.rpg", kPassword), 0);
        EXPECT_TRUE(DecryptFile(Game("qvcg\\a.rpg"), Game("temp\\cg\\a.qpg"), kPassword)) << size;
        EXPECT_EQ(ReadBytes(folder / "temp/cg/a.qpg"), plain) << size;
    }
}

TEST_F(Rijn, EncryptFileMakesWhatOpensslReads) {
    if (!fs::exists(kOpenssl)) GTEST_SKIP() << "no " << kOpenssl;
    for (size_t size : {0u, 16u, 70000u}) {
        const std::string plain = RandomBytes(size, 7);
        WriteBytes(folder / "plain", plain);
        ASSERT_TRUE(EncryptFile((folder / "plain").string(), (folder / "enc").string(), kPassword, kSalt));
        const std::string archive = ReadBytes(folder / "enc");
        EXPECT_EQ(archive.substr(0, 16), "Salted__" + std::string(reinterpret_cast<const char*>(kSalt), 8));
        EXPECT_EQ(archive.size(), 16 + (size / 16 + 1) * 16);
        ASSERT_EQ(Openssl(true, folder / "enc", folder / "back", kPassword), 0) << size;
        EXPECT_EQ(ReadBytes(folder / "back"), plain) << size;
    }
}

TEST_F(Rijn, AFileThatDoesNotDecipherWritesNothing) {
    const std::string plain = RandomBytes(1000, 3);
    WriteBytes(folder / "plain", plain);
    ASSERT_TRUE(EncryptFile((folder / "plain").string(), (folder / "good").string(), kPassword, kSalt));
    const std::string good = ReadBytes(folder / "good");
    ASSERT_EQ(good.size(), 1024u);
    std::string tampered = good;
    tampered[good.size() - 17] ^= 0x7F;  // the last padding byte becomes more than 16
    std::string notSalted = good;
    notSalted[0] = 's';

    struct Case {
        const char* what;
        std::string archive;
        std::string password;
    } cases[] = {
        {"one byte short", good.substr(0, good.size() - 1), kPassword},
        {"part of a block", good.substr(0, 16 + 8), kPassword},
        {"header only", good.substr(0, 16), kPassword},
        {"half a header", good.substr(0, 10), kPassword},
        {"empty", "", kPassword},
        {"bad padding", tampered, kPassword},
        {"no Salted__", notSalted, kPassword},
        {"plain bytes", plain, kPassword},
        {"wrong password", good, "Daduz-Idizax"},
    };
    const fs::path out = folder / "temp/cg/a.qpg";
    for (const Case& c : cases) {
        fs::remove_all(folder / "temp");
        WriteBytes(out, "old");
        WriteBytes(folder / "qvcg/a.rpg", c.archive);
        EXPECT_FALSE(DecryptFile(Game("qvcg\\a.rpg"), Game("temp\\cg\\a.qpg"), c.password)) << c.what;
        EXPECT_EQ(ReadBytes(out), "old") << c.what;
        size_t entries = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder / "temp/cg")) ++entries;
        EXPECT_EQ(entries, 1u) << c.what << ": a temporary file was left";
    }
    // Missing sources and a folder in place of a file, and the good archive for comparison.
    fs::create_directories(folder / "qvcg/dir.rpg");
    EXPECT_FALSE(DecryptFile(Game("qvcg\\missing.rpg"), Game("temp\\cg\\a.qpg"), kPassword));
    EXPECT_FALSE(DecryptFile(Game("qvcg\\dir.rpg"), Game("temp\\cg\\a.qpg"), kPassword));
    EXPECT_FALSE(DecryptFile(Game("..\\qvcg\\a.rpg"), Game("temp\\cg\\a.qpg"), kPassword));
    WriteBytes(folder / "qvcg/a.rpg", good);
    EXPECT_FALSE(DecryptFile(Game("qvcg\\a.rpg"), Game("..\\a.qpg"), kPassword));
    EXPECT_FALSE(DecryptFile(Game("qvcg\\a.rpg"), Game("nofolder\\a.qpg"), kPassword));
    EXPECT_EQ(ReadBytes(out), "old");
    EXPECT_TRUE(DecryptFile(Game("QVCG\\A.RPG"), Game("temp\\cg\\a.qpg"), kPassword));
    EXPECT_EQ(ReadBytes(out), plain);
}

TEST_F(Rijn, ALinkAtTheDestinationIsReplacedNotWrittenThrough) {
    WriteBytes(folder / "plain", "picture");
    ASSERT_TRUE(EncryptFile((folder / "plain").string(), (folder / "qvcg/a.rpg").string(), kPassword, kSalt));
    WriteBytes(folder / "outside", "keep me");
    fs::create_directories(folder / "temp/cg");
    fs::create_symlink(folder / "outside", folder / "temp/cg/a.qpg");
    ASSERT_TRUE(DecryptFile(Game("qvcg\\a.rpg"), Game("temp\\cg\\a.qpg"), kPassword));
    EXPECT_EQ(ReadBytes(folder / "outside"), "keep me");
    EXPECT_FALSE(fs::is_symlink(folder / "temp/cg/a.qpg"));
    EXPECT_EQ(ReadBytes(folder / "temp/cg/a.qpg"), "picture");
}
