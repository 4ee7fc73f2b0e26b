/*
 * Checks the archive cipher in both directions against the openssl program, then its behaviour on
 * damaged input and on links. A plain file is enciphered by openssl or EncryptFile, usually into
 * qvcg/a.rpg, and DecryptFile writes the result as an entry of temp/cg. The fixture resets the
 * module's state and builds those folders in a scratch folder before each test. Failures are
 * judged by what is on disk as well as by the return value: the old file must be intact and no
 * temporary file left.
 */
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

// The tests that need this program are skipped where it is not installed.
const char* const kOpenssl = "/usr/bin/openssl";
const std::string kPassword = "Daduz-Idizaz";
// Fixed, so that EncryptFile gives the same archive in each run and the header can be compared
// with it.
const unsigned char kSalt[8] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE};

// The generator's sequence is set by the C++ standard, so a size and seed give the same bytes
// everywhere, and a failure can be repeated.
std::string RandomBytes(size_t size, unsigned seed) {
    std::mt19937 gen(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(gen() & 0xFF);
    return bytes;
}

// Runs "enc" and returns the result of the process, 0 on success. Digest and iteration count are
// left at the tool's defaults, so the two sides only agree while the code under test derives its
// key in the same way.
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
    // Joins with a backslash, as game paths are written, while the tests reach the same files
    // through folder with a forward slash.
    std::string Game(const std::string& relative) const { return folder.root.string() + "\\" + relative; }
    // Deciphers an archive of the program folder into the file `name` of temp/cg.
    bool Decipher(const std::string& archive, const std::string& name, const std::string& password = kPassword) {
        std::error_code error;
        // The folder is opened anew for each call, so a test may delete and recreate temp/cg in
        // between.
        return DecryptFile(Game(archive), rt::Folder::Open(folder / "temp/cg", error), name, password);
    }
};

}  // namespace

TEST_F(Rijn, DeciphersWhatOpensslMakesByteExact) {
    if (!fs::exists(kOpenssl)) GTEST_SKIP() << "no " << kOpenssl;
    // The sizes lie on and around the 16-byte block: nothing, one byte, one short of a block, a
    // whole block, one over, and larger files that end on a block (4096) and one byte past it
    // (300001).
    for (size_t size : {0u, 1u, 15u, 16u, 17u, 4096u, 300001u}) {
        const std::string plain = RandomBytes(size, static_cast<unsigned>(size));
        WriteBytes(folder / "plain", plain);
        ASSERT_EQ(Openssl(false, folder / "plain", folder / "qvcg/a.rpg", kPassword), 0);
        EXPECT_TRUE(Decipher("qvcg\\a.rpg", "a.qpg")) << size;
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
        // A 16-byte header, then the data with padding that is added even when the data fills its
        // last block: 0 bytes give 32, 16 give 48 and 70000 give 70032.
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
    // 1000 bytes are padded by 8 to 1008, and the header adds 16.
    ASSERT_EQ(good.size(), 1024u);
    std::string tampered = good;
    // In CBC a changed byte alters the same byte of the next block's plain text. This one is the
    // last of the block before the final one, so the padding byte 8 becomes 8 ^ 0x7F = 119.
    tampered[good.size() - 17] ^= 0x7F;  // the last padding byte becomes more than 16
    std::string notSalted = good;
    notSalted[0] = 's';

    // Plain text, salt and passwords are fixed, so the wrong password gives the same outcome in
    // each run; with random input, about one wrong key in 256 would happen to yield valid padding.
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
        // Starts each case with a folder holding only the old file, so that the count of entries
        // below must be 1.
        fs::remove_all(folder / "temp");
        WriteBytes(out, "old");
        WriteBytes(folder / "qvcg/a.rpg", c.archive);
        EXPECT_FALSE(Decipher("qvcg\\a.rpg", "a.qpg", c.password)) << c.what;
        EXPECT_EQ(ReadBytes(out), "old") << c.what;
        size_t entries = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder / "temp/cg")) ++entries;
        EXPECT_EQ(entries, 1u) << c.what << ": a temporary file was left";
    }
    // Missing sources and a folder in place of a file, and the good archive for comparison.
    fs::create_directories(folder / "qvcg/dir.rpg");
    EXPECT_FALSE(Decipher("qvcg\\missing.rpg", "a.qpg"));
    EXPECT_FALSE(Decipher("qvcg\\dir.rpg", "a.qpg"));
    EXPECT_FALSE(Decipher("..\\qvcg\\a.rpg", "a.qpg"));
    // A destination is one entry of its folder: a name leading elsewhere is refused, as is a folder not open.
    WriteBytes(folder / "qvcg/a.rpg", good);
    // With this folder in place, "sub/a.qpg" is refused for its form and not because the folder is
    // missing.
    fs::create_directories(folder / "temp/cg/sub");
    for (const char* name : {"../a.qpg", "sub/a.qpg", "", ".", ".."})
        EXPECT_FALSE(Decipher("qvcg\\a.rpg", name)) << name;
    EXPECT_FALSE(DecryptFile(Game("qvcg\\a.rpg"), rt::Folder(), "a.qpg", kPassword));
    EXPECT_FALSE(fs::exists(folder / "temp/a.qpg"));
    EXPECT_FALSE(fs::exists(folder / "temp/cg/sub/a.qpg"));
    EXPECT_EQ(ReadBytes(out), "old");
    // The archive is found although the case of its path differs. It also shows that the refusals
    // just above were not the archive's fault.
    EXPECT_TRUE(Decipher("QVCG\\A.RPG", "a.qpg"));
    EXPECT_EQ(ReadBytes(out), plain);
}

// Links at the destination, and at the name the file is written under before it takes the destination's: a
// symbolic link and a hard link to a file outside are replaced as entries, never written through. A symbolic
// link at the temporary name makes the file fail instead; a hard link there is only a name and is replaced.
TEST_F(Rijn, LinksAtTheDestinationAreReplacedNotWrittenThrough) {
    WriteBytes(folder / "plain", "picture");
    ASSERT_TRUE(EncryptFile((folder / "plain").string(), (folder / "qvcg/a.rpg").string(), kPassword, kSalt));
    const struct {
        const char* what;
        // The name in temp/cg that is taken by the link before deciphering.
        const char* entry;  // in temp/cg
        bool symbolic;
        // Whether DecryptFile is expected to succeed with the link in place.
        bool deciphers;
    } cases[] = {
        {"symbolic link at the file", "a.qpg", true, true},
        {"hard link at the file", "a.qpg", false, true},
        {"symbolic link at the temporary name", "a.qpg.tmp", true, false},
        {"hard link at the temporary name", "a.qpg.tmp", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder / "temp/cg");
        fs::create_directories(folder / "temp/cg");
        // Written again for each case, so damage done in one cannot carry over to the next.
        WriteBytes(folder / "outside", "keep me");
        if (c.symbolic) fs::create_symlink(folder / "outside", folder / "temp/cg" / c.entry);
        else fs::create_hard_link(folder / "outside", folder / "temp/cg" / c.entry);
        EXPECT_EQ(Decipher("qvcg\\a.rpg", "a.qpg"), c.deciphers);
        EXPECT_EQ(ReadBytes(folder / "outside"), "keep me");
        // Holds in the failing case too, where no such entry was made.
        EXPECT_FALSE(fs::is_symlink(folder / "temp/cg/a.qpg"));
        // An empty string stands for the file that was not written.
        EXPECT_EQ(ReadBytes(folder / "temp/cg/a.qpg"), c.deciphers ? "picture" : "");
    }
}
