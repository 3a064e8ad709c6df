/*
 * Turns bytes into zero-padded AES-128-ECB blocks and back, and holds the process-wide key behind
 * one mutex. The allocating encrypt forms all funnel into the block core, which checks sizes,
 * fetches the key and then runs OpenSSL under the instance's own mutex. Deciphering goes through
 * one byte routine, and the text form adds a UTF-8 check on top of it. An instance without its own
 * key looks the setting up at each operation, so a key must be set or present in the environment
 * before the first non-empty input.
 */
#include "services/files/qm_aes.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "runtime/platform/text_utf.h"

namespace {

// Guards the two variables below. g_keySet is true only while g_key holds a 16-byte key; when it
// is false, Get falls back to the environment.
std::mutex g_keyMutex;
std::optional<std::string> g_key;
bool g_keySet = false;

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

}  // namespace

void FileCipherKey::Set(std::string key) {
    // Checked before the lock and the assignment, so a rejected key leaves the current one in
    // force.
    if (key.size() != Size) throw std::invalid_argument("the file cipher key must have 16 bytes");
    std::lock_guard<std::mutex> lock(g_keyMutex);
    g_key = std::move(key);
    g_keySet = true;
}

void FileCipherKey::Reset() {
    std::lock_guard<std::mutex> lock(g_keyMutex);
    g_key.reset();
    g_keySet = false;
}

void FileCipherKey::UseRunKeyUnlessSet() {
    // A 16-byte key in the environment counts as set here and keeps the random one out. Get and
    // Set each take g_keyMutex themselves, so this method must not hold it: std::mutex cannot be
    // locked twice by one thread.
    if (Get()) return;
    std::string key(Size, '\0');
    RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), static_cast<int>(key.size()));
    Set(key);
}

std::optional<std::string> FileCipherKey::Get() {
    std::lock_guard<std::mutex> lock(g_keyMutex);
    // A key given to Set wins over the environment. The caller gets a copy made under the lock, so
    // a later Set or Reset cannot change a key already in use.
    if (g_keySet) return g_key;
    if (const char* env = std::getenv(EnvironmentVariable)) {
        std::string k(env);
        // A value of another length is treated as no key at all, not as an error; the operation
        // that needs the key then fails in QMAes::Key.
        if (k.size() == Size) return k;
    }
    return std::nullopt;
}

// Defined here so that the header needs no OpenSSL include. CtxFree releases the context together
// with the instance.
struct QMAes::Ctx {
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> c{EVP_CIPHER_CTX_new()};
};

QMAes::QMAes() : ctx_(std::make_unique<Ctx>()) {}

QMAes::QMAes(std::string key) : key_(std::move(key)), ctx_(std::make_unique<Ctx>()) {
    // Tests the member, because the parameter has already been moved from.
    if (key_->size() != FileCipherKey::Size) throw std::invalid_argument("the file cipher key must have 16 bytes");
}

// Must stay in this file: destroying the unique_ptr needs the complete Ctx, which the header only
// declares.
QMAes::~QMAes() = default;

namespace {
std::unique_ptr<QMAes> g_instance;
}

void QMAes::createInstance() {
    // A repeated call keeps the existing object, so pointers from Instance() stay valid. Before
    // the first call Instance() returns null. FileUtil uses a separate instance of its own.
    if (!g_instance) g_instance = std::make_unique<QMAes>();
}

QMAes* QMAes::Instance() { return g_instance.get(); }

std::string QMAes::Key() const {
    // The instance's own key comes first and ignores FileCipherKey altogether. Otherwise the
    // setting is read afresh, so a long-lived instance follows each Set and Reset.
    if (key_) return *key_;
    auto k = FileCipherKey::Get();
    if (!k) throw CipherError("no file cipher key is set");
    return *k;
}

QMAes::Bytes QMAes::encrypt(std::string_view content) {
    return encrypt(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(content.data()), content.size()));
}

QMAes::Bytes QMAes::encrypt(std::span<const uint8_t> input) {
    if (input.empty()) return {};
    // Rounds up to whole blocks: 17 bytes give (17 + 15) / 16 * 16 = 32, and 16 stay 16. The limit
    // below also keeps the casts to int32_t in range.
    const size_t padded = (input.size() + BlockSize - 1) / BlockSize * BlockSize;
    if (padded > MaxLength) throw CipherError("too large to encrypt (the ciphertext would exceed 1 MiB)");
    Bytes out(padded);
    int32_t resultLength = 0;
    encrypt(input, static_cast<int32_t>(input.size()), out, resultLength);
    return out;
}

void QMAes::encrypt(std::span<const uint8_t> input, int32_t inputBufferLength, std::span<uint8_t> output,
                    int32_t& resultLength) {
    if (inputBufferLength < 0 || static_cast<size_t>(inputBufferLength) > input.size())
        throw CipherError("the input is shorter than its given length");
    const size_t n = static_cast<size_t>(inputBufferLength);
    const size_t whole = n / BlockSize * BlockSize;
    const size_t rem = n % BlockSize;
    // For n = 17, whole is 16, rem is 1 and total is 32. For n = 16, rem is 0 and no padding block
    // is added.
    const size_t total = whole + (rem > 0 ? BlockSize : 0);
    if (total > MaxLength) throw CipherError("too large to encrypt (the ciphertext would exceed 1 MiB)");
    if (output.size() < total) throw CipherError("the output buffer cannot hold the ciphertext");
    // Returns before the key is fetched, so empty input works without a key and leaves
    // resultLength as it was.
    if (n == 0) return;
    // Fetched before mutex_ is taken, so the key lock and the cipher lock are not held together.
    std::string key = Key();
    // The last block, zero padded, encrypted in place after the whole blocks.
    std::copy(input.begin() + static_cast<std::ptrdiff_t>(whole), input.begin() + static_cast<std::ptrdiff_t>(n),
              output.begin() + static_cast<std::ptrdiff_t>(whole));
    std::fill(output.begin() + static_cast<std::ptrdiff_t>(n), output.begin() + static_cast<std::ptrdiff_t>(total), 0);
    // The context carries state from init to final, so the lock has to span the whole sequence,
    // not single calls.
    std::lock_guard<std::mutex> lock(mutex_);
    EVP_CIPHER_CTX* c = ctx_->c.get();
    int len = 0, last = 0, fin = 0;
    // Stops at the first call that fails. Padding is switched off after init because OpenSSL would
    // otherwise append a block of its own. ECB enciphers each block independently, so two updates
    // give the same bytes as one pass. For 17 bytes the lengths must add up to 16 + 16 + 0 = 32.
    if (!c || EVP_EncryptInit_ex(c, EVP_aes_128_ecb(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                                 nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(c, 0) != 1 ||
        (whole > 0 && EVP_EncryptUpdate(c, output.data(), &len, input.data(), static_cast<int>(whole)) != 1) ||
        (rem > 0 && EVP_EncryptUpdate(c, output.data() + whole, &last, output.data() + whole,
                                      static_cast<int>(BlockSize)) != 1) ||
        EVP_EncryptFinal_ex(c, output.data() + total, &fin) != 1 || static_cast<size_t>(len + last + fin) != total)
        throw CipherError("encryption failed");
    // Below 16 bytes only the second line runs and adds to the value passed in, which is why the
    // allocating form starts from 0.
    if (whole > 0) resultLength = static_cast<int32_t>(whole);
    if (rem > 0) resultLength += static_cast<int32_t>(BlockSize);
}

QMAes::Bytes QMAes::encrypt(std::string_view content, TextEncoding, int32_t& resultLength) {
    // Cleared first, so the caller reads 0 if enciphering throws.
    resultLength = 0;
    Bytes out = encrypt(content);
    resultLength = static_cast<int32_t>(out.size());
    return out;
}

QMAes::Bytes QMAes::encrypt(std::span<const uint8_t> inputBuffer, int32_t& resultLength) {
    Bytes out = encrypt(inputBuffer);
    // Adds instead of assigning, so a caller can total several calls: 5 before a 17-byte input
    // becomes 37.
    resultLength += static_cast<int32_t>(out.size());
    return out;
}

QMAes::Bytes QMAes::decryptToBytes(std::span<const uint8_t> allBytes, int32_t& resultLength) {
    Bytes out = decryptToBytes(allBytes);
    resultLength = static_cast<int32_t>(out.size());
    return out;
}

std::optional<std::string> QMAes::decrypt(std::span<const uint8_t> allBytes, TextEncoding) { return decrypt(allBytes); }

QMAes::Bytes QMAes::decryptToBytes(std::span<const uint8_t> all) {
    // These checks come before the key lookup, so empty, ragged or oversized input gets its answer
    // even when no key is set.
    if (all.empty()) return {};
    if (all.size() % BlockSize != 0) throw CipherError("not encrypted data (not whole 16-byte blocks)");
    if (all.size() > MaxLength) throw CipherError("too large to decrypt (more than 1 MiB)");
    std::string key = Key();
    Bytes out(all.size());
    {
        std::lock_guard<std::mutex> lock(mutex_);
        EVP_CIPHER_CTX* c = ctx_->c.get();
        int len = 0, fin = 0;
        if (!c || EVP_DecryptInit_ex(c, EVP_aes_128_ecb(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                                     nullptr) != 1 ||
            EVP_CIPHER_CTX_set_padding(c, 0) != 1 ||
            EVP_DecryptUpdate(c, out.data(), &len, all.data(), static_cast<int>(all.size())) != 1 ||
            EVP_DecryptFinal_ex(c, out.data() + len, &fin) != 1 || static_cast<size_t>(len + fin) != all.size())
            throw CipherError("decryption failed");
    }
    // The padding: zero bytes at the end, looked for in the last block only.
    const size_t n = out.size();
    // n is at least 16 here, so the subtraction cannot wrap. With 32 bytes whose last non-zero
    // byte is at index 16, p falls to 17 and 17 bytes remain. If the whole last block is zero, the
    // loop ends without a resize and all 32 stay.
    for (size_t p = n; p > n - BlockSize; --p) {
        if (out[p - 1] != 0) {
            out.resize(p);
            break;
        }
    }
    return out;
}

std::optional<std::string> QMAes::decrypt(std::span<const uint8_t> all) {
    Bytes plain = decryptToBytes(all);
    // Reached only for empty input, since stripping leaves at least one byte of the last block.
    if (plain.empty()) return std::nullopt;
    std::string text(plain.begin(), plain.end());
    if (!Core::IsValidUtf8(text)) throw CipherError("the decrypted data is not UTF-8 text (wrong key or damaged file)");
    return text;
}

// --- FileUtil ---

QMAes& FileUtil::qmAes() {
    // Built on first use, which C++ makes thread-safe, and without a key of its own, so it follows
    // FileCipherKey.
    static QMAes instance;
    return instance;
}

std::optional<FileUtil::Bytes> FileUtil::EncryptString(std::string_view content) {
    Bytes out = qmAes().encrypt(content);
    if (out.empty()) return std::nullopt;
    return out;
}

std::optional<std::string> FileUtil::DecryptToString(const std::optional<Bytes>& data) {
    // Absent data reads as empty text, while present but empty data comes back from decrypt as
    // nullopt. Callers can tell the two apart.
    if (!data) return std::string();
    return qmAes().decrypt(*data);
}

std::optional<FileUtil::Bytes> FileUtil::DecryptToBytes(const std::optional<Bytes>& data) {
    if (!data) return std::nullopt;
    return qmAes().decryptToBytes(*data);
}

std::optional<FileUtil::Bytes> FileUtil::EncryptToBytes(const std::optional<Bytes>& data) {
    if (!data) return std::nullopt;
    return qmAes().encrypt(std::span<const uint8_t>(*data));
}

void FileUtil::ReNameFile(const std::string& source, const std::string& ext, bool move) {
    namespace fs = std::filesystem;
    fs::path src(source);
    // ext must bring its own dot: "d/a.txt" with ".bin" gives "d//a.bin". stem() drops only the
    // last extension, so "a.b.txt" becomes "a.b.bin".
    std::string target = src.parent_path().string() + "//" + src.stem().string() + ext;
    // Runs whatever move says; with move false this deletion is the whole effect.
    if (fs::exists(target)) fs::remove(target);
    if (move) fs::rename(src, target);
}
