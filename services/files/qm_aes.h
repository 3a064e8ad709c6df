#pragma once
// The file cipher of every local file users must not read ("<name>.enc") and
// of the Lua script entries in the merged script bundles.
//
// AES-128 in ECB mode with zero padding, the format every stored file and
// script bundle is in: the plaintext followed by zero bytes up to the next
// multiple of 16 (none when it already is one), enciphered block by block;
// no header, length or checksum. Deciphering strips the zero bytes at the end
// of the last block (at most 15), so a plaintext that itself ends in zeros
// inside its last block loses them. The empty plaintext enciphers to nothing.
//
// The format carries no integrity: a wrong key or damaged bytes decipher to
// garbage. Callers that know the stored bytes' digest check it before
// deciphering; a text read fails with CipherError unless it is UTF-8.
//
// The key is a setting (FileCipherKey), not part of the program: 16 bytes,
// the same for everything that writes and reads these files and bundles.
// Instances are safe to share between threads: every output is the caller's
// own array (the forms with resultLength report how much of it is valid).
//
// At most MaxLength (1 MiB) bytes are deciphered; anything larger is refused,
// and so is enciphering anything whose ciphertext would be larger, so that
// nothing is ever written that cannot be read back.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The text encodings of the cipher's and the file manager's text forms.
enum class TextEncoding { UTF8 };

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
    // Without a configured key, a random key that serves this run (what the
    // run writes encrypted, the next run cannot read).
    static void UseRunKeyUnlessSet();
};

class QMAes {
public:
    using Bytes = std::vector<uint8_t>;
    static constexpr size_t BlockSize = 16;
    static constexpr size_t MaxLength = 1048576;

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

    // The ciphertext of the text's UTF-8 bytes / of the bytes (empty for empty input).
    Bytes encrypt(std::string_view content);
    Bytes encrypt(std::span<const uint8_t> inputBuffer);
    // The plain bytes, zero padding stripped (empty for empty input);
    // CipherError unless the input is whole blocks.
    Bytes decryptToBytes(std::span<const uint8_t> allBytes);
    // The plain bytes as text; nothing when nothing remains; CipherError when
    // they are not UTF-8 (a wrong key or damaged bytes).
    std::optional<std::string> decrypt(std::span<const uint8_t> allBytes);

    // The same with their lengths reported: resultLength is set to the valid
    // length of the returned array (the byte form adds it to the caller's
    // count, which the caller sets to 0 first).
    Bytes encrypt(std::string_view content, TextEncoding encoding, int32_t& resultLength);
    Bytes encrypt(std::span<const uint8_t> inputBuffer, int32_t& resultLength);
    Bytes decryptToBytes(std::span<const uint8_t> allBytes, int32_t& resultLength);
    std::optional<std::string> decrypt(std::span<const uint8_t> allBytes, TextEncoding encoding);
    // The block core: the first inputBufferLength bytes, whole blocks then a
    // zero-padded last block, into outputBuffer from offset 0; resultLength
    // is set to the whole blocks' length and grows by 16 for the last block.
    // CipherError when the input is shorter than inputBufferLength or the
    // output cannot hold the result.
    void encrypt(std::span<const uint8_t> inputBuffer, int32_t inputBufferLength, std::span<uint8_t> outputBuffer,
                 int32_t& resultLength);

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
