#include "services/files/qm_aes.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdlib>
#include <filesystem>

namespace {

std::mutex g_keyMutex;
std::optional<std::string> g_key;
bool g_keySet = false;

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

}  // namespace

void FileCipherKey::Set(std::string key) {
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

std::optional<std::string> FileCipherKey::Get() {
    std::lock_guard<std::mutex> lock(g_keyMutex);
    if (g_keySet) return g_key;
    if (const char* env = std::getenv(EnvironmentVariable)) {
        std::string k(env);
        if (k.size() == Size) return k;
    }
    return std::nullopt;
}

struct QMAes::Ctx {
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> c{EVP_CIPHER_CTX_new()};
};

QMAes::QMAes() : ctx_(std::make_unique<Ctx>()) {}

QMAes::QMAes(std::string key) : key_(std::move(key)), ctx_(std::make_unique<Ctx>()) {
    if (key_->size() != FileCipherKey::Size) throw std::invalid_argument("the file cipher key must have 16 bytes");
}

QMAes::~QMAes() = default;

namespace {
std::unique_ptr<QMAes> g_instance;
}

void QMAes::createInstance() {
    if (!g_instance) g_instance = std::make_unique<QMAes>();
}

QMAes* QMAes::Instance() { return g_instance.get(); }

std::string QMAes::Key() const {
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
    if (input.size() > static_cast<size_t>(INT32_MAX) - Overhead) throw CipherError("too large to encrypt");
    std::string key = Key();
    Bytes out(NonceSize + input.size() + TagSize);
    if (RAND_bytes(out.data(), NonceSize) != 1) throw CipherError("no random nonce");
    std::lock_guard<std::mutex> lock(mutex_);
    EVP_CIPHER_CTX* c = ctx_->c.get();
    int len = 0, fin = 0;
    if (!c || EVP_EncryptInit_ex(c, EVP_aes_128_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_SET_IVLEN, NonceSize, nullptr) != 1 ||
        EVP_EncryptInit_ex(c, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.data()), out.data()) != 1 ||
        EVP_EncryptUpdate(c, out.data() + NonceSize, &len, input.data(), static_cast<int>(input.size())) != 1 ||
        EVP_EncryptFinal_ex(c, out.data() + NonceSize + len, &fin) != 1 ||
        EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_GET_TAG, TagSize, out.data() + NonceSize + input.size()) != 1)
        throw CipherError("encryption failed");
    return out;
}

QMAes::Bytes QMAes::decryptToBytes(std::span<const uint8_t> all) {
    if (all.empty()) return {};
    if (all.size() < Overhead) throw CipherError("not an encrypted record (too short)");
    if (all.size() > static_cast<size_t>(INT32_MAX)) throw CipherError("too large to decrypt");
    std::string key = Key();
    size_t n = all.size() - Overhead;
    Bytes out(n);
    std::lock_guard<std::mutex> lock(mutex_);
    EVP_CIPHER_CTX* c = ctx_->c.get();
    int len = 0, fin = 0;
    unsigned char tag[TagSize];
    std::copy(all.end() - TagSize, all.end(), tag);
    if (!c || EVP_DecryptInit_ex(c, EVP_aes_128_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_SET_IVLEN, NonceSize, nullptr) != 1 ||
        EVP_DecryptInit_ex(c, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.data()), all.data()) != 1 ||
        EVP_DecryptUpdate(c, out.data(), &len, all.data() + NonceSize, static_cast<int>(n)) != 1 ||
        EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_SET_TAG, TagSize, tag) != 1)
        throw CipherError("decryption failed");
    if (EVP_DecryptFinal_ex(c, out.data() + len, &fin) != 1)
        throw CipherError("the encrypted data is damaged or was sealed with another key");
    return out;
}

std::optional<std::string> QMAes::decrypt(std::span<const uint8_t> all) {
    Bytes plain = decryptToBytes(all);
    if (plain.empty()) return std::nullopt;
    return std::string(plain.begin(), plain.end());
}

// --- FileUtil ---

QMAes& FileUtil::qmAes() {
    static QMAes instance;
    return instance;
}

std::optional<FileUtil::Bytes> FileUtil::EncryptString(std::string_view content) {
    Bytes out = qmAes().encrypt(content);
    if (out.empty()) return std::nullopt;
    return out;
}

std::optional<std::string> FileUtil::DecryptToString(const std::optional<Bytes>& data) {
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
    std::string target = src.parent_path().string() + "//" + src.stem().string() + ext;
    if (fs::exists(target)) fs::remove(target);
    if (move) fs::rename(src, target);
}
