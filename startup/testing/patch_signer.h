#pragma once
// Test support: an Ed25519 key pair made for the test (the tree holds no
// private key) that signs code patch files.

#include <openssl/evp.h>

#include <cstdint>
#include <vector>

namespace startup_testing {

struct TestSigner {
    TestSigner() {
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY_keygen_init(ctx);
        EVP_PKEY_keygen(ctx, &key);
        EVP_PKEY_CTX_free(ctx);
        size_t len = 32;
        pub.resize(len);
        EVP_PKEY_get_raw_public_key(key, pub.data(), &len);
    }
    ~TestSigner() { EVP_PKEY_free(key); }
    TestSigner(const TestSigner&) = delete;
    TestSigner& operator=(const TestSigner&) = delete;
    std::vector<uint8_t> Sign(const std::vector<uint8_t>& data) const {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key);
        size_t len = 64;
        std::vector<uint8_t> sig(len);
        EVP_DigestSign(ctx, sig.data(), &len, data.data(), data.size());
        EVP_MD_CTX_free(ctx);
        return sig;
    }
    EVP_PKEY* key = nullptr;
    std::vector<uint8_t> pub;
};

}  // namespace startup_testing
