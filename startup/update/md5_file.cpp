/*
 * Computes MD5 through OpenSSL's digest interface, fed in pieces by Md5Stream or from a file by
 * Md5OfFile, which reads blocks into such a stream. Byte strings go through the asset package's
 * own helper.
 */
#include "startup/update/md5_file.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <vector>

#include "engine/asset_package.h"

// Owns the OpenSSL context and keeps its type out of the header.
struct Md5Stream::Ctx {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    ~Ctx() { EVP_MD_CTX_free(ctx); }
};

Md5Stream::Md5Stream() : ctx_(std::make_unique<Ctx>()) { EVP_DigestInit_ex(ctx_->ctx, EVP_md5(), nullptr); }
Md5Stream::~Md5Stream() = default;

void Md5Stream::Update(const void* data, size_t size) { EVP_DigestUpdate(ctx_->ctx, data, size); }

std::string Md5Stream::Finish() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_DigestFinal_ex(ctx_->ctx, digest, &n);
    // A finalised context takes no more data until it is initialised again, so this makes the
    // stream reusable.
    EVP_DigestInit_ex(ctx_->ctx, EVP_md5(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < n; ++i) {
        // High half first: the byte 0xa7 becomes "a7".
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

std::string Md5OfFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    Md5Stream md5;
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        // A failed read gives "" rather than the hash of the part read so far.
        if (n < 0) {
            ::close(fd);
            return {};
        }
        if (n == 0) break;
        md5.Update(buffer.data(), static_cast<size_t>(n));
    }
    ::close(fd);
    return md5.Finish();
}

std::string Md5OfBytes(std::string_view bytes) { return engine::AssetPackage::Md5Hex(bytes); }

bool IsMd5Text(std::string_view text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}
