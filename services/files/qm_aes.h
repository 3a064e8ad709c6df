#pragma once
// The file cipher of every local file users must not read ("<name>.enc") and
// of the Lua script entries in the merged script bundles.
//
// AES-128 in GCM: a sealed record is a random 12-byte nonce, the ciphertext
// (as long as the plaintext) and a 16-byte tag. Opening checks the tag, so a
// wrong key or a damaged record fails with CipherError instead of giving
// garbage. The empty plaintext seals to nothing and nothing opens to the
// empty plaintext.
//
// The key is a setting (FileCipherKey), not part of the program: 16 bytes,
// the same for everything that writes and reads these files and bundles.
// Instances are safe to share between threads.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class CipherError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The process-wide cipher key. Until set, it comes from the environment
// variable TESSILY_FILE_CIPHER_KEY; without a key every operation fails.
class FileCipherKey {
public:
    static constexpr size_t Size = 16;
    static constexpr const char* EnvironmentVariable = "TESSILY_FILE_CIPHER_KEY";
    // Throws std::invalid_argument unless the key has 16 bytes.
    static void Set(std::string key);
    // Back to the environment's key (or none).
    static void Reset();
    static std::optional<std::string> Get();
};

class QMAes {
public:
    using Bytes = std::vector<uint8_t>;
    static constexpr size_t NonceSize = 12;
    static constexpr size_t TagSize = 16;
    static constexpr size_t Overhead = NonceSize + TagSize;

    // Uses the key setting current at each operation.
    QMAes();
    // Uses this key (16 bytes).
    explicit QMAes(std::string key);
    ~QMAes();
    QMAes(const QMAes&) = delete;
    QMAes& operator=(const QMAes&) = delete;

    // The optional shared instance.
    static void createInstance();
    static QMAes* Instance();
    void initialize() {}

    // The sealed record of the text's UTF-8 bytes / of the bytes (empty for empty input).
    Bytes encrypt(std::string_view content);
    Bytes encrypt(std::span<const uint8_t> inputBuffer);
    // The plain bytes of a sealed record (empty for empty input); CipherError
    // when the record is cut, damaged or sealed with another key.
    Bytes decryptToBytes(std::span<const uint8_t> allBytes);
    // The plain bytes as text; nothing when nothing remains.
    std::optional<std::string> decrypt(std::span<const uint8_t> allBytes);

private:
    std::string Key() const;
    std::optional<std::string> key_;
    std::mutex mutex_;
    struct Ctx;
    std::unique_ptr<Ctx> ctx_;
};

// Copy-out wrappers over one shared instance, used by the script-bundle reader.
class FileUtil {
public:
    using Bytes = std::vector<uint8_t>;
    // Nothing for the empty text.
    static std::optional<Bytes> EncryptString(std::string_view content);
    // The empty text for no data; nothing when nothing remains.
    static std::optional<std::string> DecryptToString(const std::optional<Bytes>& data);
    // Nothing for no data; empty for empty data.
    static std::optional<Bytes> DecryptToBytes(const std::optional<Bytes>& data);
    static std::optional<Bytes> EncryptToBytes(const std::optional<Bytes>& data);
    // Moves (or, with move false, only clears the way for) source to
    // "<folder of source>//<name of source without extension><ext>"; an
    // existing target is deleted first.
    static void ReNameFile(const std::string& source, const std::string& ext, bool move);

    static QMAes& qmAes();
};
