#pragma once
// MD5 as 32 lower-case hex digits, of bytes fed in pieces or of a file.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class Md5Stream {
public:
    Md5Stream();
    ~Md5Stream();
    Md5Stream(const Md5Stream&) = delete;
    Md5Stream& operator=(const Md5Stream&) = delete;
    void Update(const void* data, size_t size);
    // The digest of everything fed; the stream starts again afterwards.
    std::string Finish();

private:
    struct Ctx;
    std::unique_ptr<Ctx> ctx_;
};

// The MD5 of a file's bytes, or "" when it cannot be read.
std::string Md5OfFile(const std::string& path);
std::string Md5OfBytes(std::string_view bytes);
// 32 hex digits (either case).
bool IsMd5Text(std::string_view text);
