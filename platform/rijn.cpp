// The archive cipher: files in the form of `openssl enc -aes-256-cbc -pbkdf2` ("Salted__", salt, cipher text).
#include "platform/rijn.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

#include "runtime/Paths.h"
#include "runtime/PlainFile.h"

namespace fs = std::filesystem;

namespace {

// Encrypts and decrypts whole files with a password, streaming them in chunks so that file size
// does not set memory use. Both entry points open the source, obtain key and IV through the shared
// derivation cache, then give WriteWhole a callback that runs the cipher into the output
// descriptor. The callback's result decides whether the destination is replaced, so every cipher
// or write error has to come back as false. Decryption must read the header first, because the
// cipher loop continues from wherever the input descriptor stands.
constexpr char kMagic[8] = {'S', 'a', 'l', 't', 'e', 'd', '_', '_'};
constexpr size_t kSaltSize = 8;
constexpr int kIterations = 10000;
constexpr size_t kKeySize = 32;
constexpr size_t kIvSize = 16;
constexpr size_t kChunkSize = 256 * 1024;
// One archive build shares one salt; a handful of entries covers every archive of a run.
constexpr size_t kCacheLimit = 16;

using KeyIv = std::array<unsigned char, kKeySize + kIvSize>;

// Cached derivations, by salt bytes followed by the password.
std::map<std::string, KeyIv> derivedKeys;

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// The view borrows the buffer, so it has to be used before the next cipher call overwrites the
// bytes.
std::string_view Bytes(const std::vector<unsigned char>& buffer, int count) {
    return {reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(count)};
}

// Clearing the map frees its entries without overwriting them, so the derived values are wiped
// first.
void ForgetKeys() {
    for (auto& entry : derivedKeys) OPENSSL_cleanse(entry.second.data(), entry.second.size());
    derivedKeys.clear();
}

bool DeriveKeyIv(const unsigned char* salt, const std::string& password, KeyIv& out) {
    // The salt has a fixed length of 8 bytes, so putting it first keeps two different salt and
    // password pairs from forming the same cache key.
    std::string cacheKey(reinterpret_cast<const char*>(salt), kSaltSize);
    cacheKey += password;
    if (auto it = derivedKeys.find(cacheKey); it != derivedKeys.end()) {
        out = it->second;
        return true;
    }
    // One derivation fills all 48 bytes: the first 32 are the key and the last 16 the IV, the
    // split RunCipher relies on.
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt, kSaltSize, kIterations,
                          EVP_sha256(), static_cast<int>(out.size()), out.data()) != 1)
        return false;
    // A full cache is dropped as a whole: the 17th distinct pair wipes the 16 held and is then
    // stored alone.
    if (derivedKeys.size() >= kCacheLimit) ForgetKeys();
    derivedKeys.emplace(std::move(cacheKey), out);
    return true;
}

// Runs AES-256-CBC with PKCS#7 padding over the rest of in, appending to out.
bool RunCipher(int in, int out, const KeyIv& keyIv, bool encrypt) {
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, keyIv.data(), keyIv.data() + kKeySize,
                                  encrypt ? 1 : 0) != 1)
        return false;
    std::vector<unsigned char> inBuf(kChunkSize);
    // An update can also emit bytes held back from the previous chunk, so the output needs a block
    // more than the input.
    std::vector<unsigned char> outBuf(kChunkSize + kIvSize);
    std::error_code error;
    // A short read ends the loop: 600 KiB is read as 256, 256 and 88. An exact multiple of the
    // chunk size takes one more read of 0 bytes.
    for (size_t got = inBuf.size(); got == inBuf.size();) {
        got = rt::ReadUpTo(in, reinterpret_cast<char*>(inBuf.data()), inBuf.size(), error);
        if (error) return false;
        int produced = 0;
        if (EVP_CipherUpdate(ctx.get(), outBuf.data(), &produced, inBuf.data(), static_cast<int>(got)) != 1)
            return false;
        if (!rt::WriteAll(out, Bytes(outBuf, produced))) return false;
    }
    int produced = 0;
    // Encrypting, this emits the last padded block; decrypting, it checks the padding. A wrong
    // password usually shows up only here, after earlier chunks were already written to out.
    if (EVP_CipherFinal_ex(ctx.get(), outBuf.data(), &produced) != 1) return false;
    return rt::WriteAll(out, Bytes(outBuf, produced));
}

bool Finish(bool ok) {
    if (!ok) ERR_clear_error();  // keep the library's error queue from growing across failed files
    return ok;
}

}  // namespace

bool DecryptFile(const std::string& sourceGamePath, const rt::Folder& destinationFolder,
                 const std::string& destinationName, const std::string& password) {
    std::error_code error;
    const rt::PlainFile in = rt::OpenPlainFile(rt::MapPath(sourceGamePath), error);
    if (error) return false;
    unsigned char header[sizeof kMagic + kSaltSize];
    if (rt::ReadUpTo(in.fd.Get(), reinterpret_cast<char*>(header), sizeof header, error) != sizeof header) return false;
    if (std::memcmp(header, kMagic, sizeof kMagic) != 0) return false;
    KeyIv keyIv;
    if (!DeriveKeyIv(header + sizeof kMagic, password, keyIv)) return Finish(false);
    bool ok = destinationFolder.WriteWhole(
        destinationName, [&](int out) { return RunCipher(in.fd.Get(), out, keyIv, false); }, error);
    // Only this local copy is wiped; the cached one stays for the next file with the same salt and
    // password.
    OPENSSL_cleanse(keyIv.data(), keyIv.size());
    return Finish(ok);
}

bool EncryptFile(const std::string& sourcePath, const std::string& destinationPath, const std::string& password,
                 const unsigned char salt[8]) {
    std::error_code error;
    const rt::PlainFile in = rt::OpenPlainFile(sourcePath, error);
    if (error) return false;
    const fs::path destination(destinationPath);
    // A bare file name has an empty parent path, so the current folder is opened for it.
    const rt::Folder folder = rt::Folder::Open(destination.has_parent_path() ? destination.parent_path() : ".", error);
    if (error) return false;
    KeyIv keyIv;
    if (!DeriveKeyIv(salt, password, keyIv)) return Finish(false);
    const std::string header =
        std::string(kMagic, sizeof kMagic) + std::string(reinterpret_cast<const char*>(salt), kSaltSize);
    bool ok = folder.WriteWhole(
        destination.filename().string(),
        [&](int out) { return rt::WriteAll(out, header) && RunCipher(in.fd.Get(), out, keyIv, true); }, error);
    OPENSSL_cleanse(keyIv.data(), keyIv.size());
    return Finish(ok);
}

void ResetRijnState() { ForgetKeys(); }
