// The archive cipher: files in the form of `openssl enc -aes-256-cbc -pbkdf2` ("Salted__", salt, cipher text).
#pragma once
#include <string>

#include "runtime/Folder.h"

// Deciphers one archive file (a game path, see rt::MapPath) into the file `destinationName` of an open
// folder. The key and IV come from PBKDF2-HMAC-SHA256 of the password and the file's 8-byte salt (10000
// iterations), cached by salt and password. A file that does not decipher (not this form, truncated, bad
// padding) writes nothing: the destination is only ever replaced whole by a complete plain file, made new (see
// rt::Folder::WriteWhole). False on any failure.
bool DecryptFile(const std::string& sourceGamePath, const rt::Folder& destinationFolder,
                 const std::string& destinationName, const std::string& password);

// Enciphers a plain file (file-system paths) into the same form with the given salt, for the sample maker.
// `openssl enc -d -aes-256-cbc -pbkdf2 -pass pass:…` reads the result. False on any failure.
bool EncryptFile(const std::string& sourcePath, const std::string& destinationPath, const std::string& password,
                 const unsigned char salt[8]);

// Forgets the cached keys (tests and benchmarks start cold).
void ResetRijnState();
