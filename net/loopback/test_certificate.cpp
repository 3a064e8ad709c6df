/*
 * Builds a fresh P-256 key and an X.509 certificate signed with that same key, and returns both as
 * PEM text. The fields and extensions are filled in first, then signed, then written to memory
 * BIOs. A failed check throws std::runtime_error naming the step, and the unique_ptrs release the
 * OpenSSL objects.
 */
#include "net/loopback/test_certificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace QuorNetwork {

namespace {
// Copies by length, as the BIO keeps ownership of its buffer and the data has no terminating zero.
std::string BioText(BIO* bio) {
    char* data = nullptr;
    long n = BIO_get_mem_data(bio, &data);
    return std::string(data, size_t(n));
}
void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}
}  // namespace

TestCertificate TestCertificate::Make(const std::string& commonName, const std::vector<std::string>& names,
                                      const std::vector<std::string>& addresses) {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    Check(key != nullptr, "key");
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
    Check(cert != nullptr, "certificate");
    // The field counts from zero, so 2 means version 3, which extensions require.
    X509_set_version(cert.get(), 2);
    static long serial = 1;
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial++);
    // Starting an hour back tolerates a peer whose clock runs slightly behind.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                               -1, -1, 0);
    X509_set_issuer_name(cert.get(), name);

    std::string san;
    for (const auto& n : names) san += (san.empty() ? "" : ",") + std::string("DNS:") + n;
    for (const auto& a : addresses) san += (san.empty() ? "" : ",") + std::string("IP:") + a;
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
    auto add = [&](int nid, const std::string& value) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
        Check(ext != nullptr, "extension");
        // Adds a copy at the end, so the original is still freed here.
        X509_add_ext(cert.get(), ext, -1);
        X509_EXTENSION_free(ext);
    };
    add(NID_basic_constraints, "critical,CA:TRUE");
    add(NID_key_usage, "critical,digitalSignature,keyCertSign");
    if (!san.empty()) add(NID_subject_alt_name, san);
    // Signing comes last because the signature covers everything set above; success returns its
    // size, hence > 0.
    Check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "signature");

    TestCertificate out;
    std::unique_ptr<BIO, decltype(&BIO_free)> c(BIO_new(BIO_s_mem()), BIO_free), k(BIO_new(BIO_s_mem()), BIO_free);
    Check(PEM_write_bio_X509(c.get(), cert.get()) == 1, "certificate text");
    // With no cipher given, the key is written unencrypted.
    Check(PEM_write_bio_PrivateKey(k.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1, "key text");
    out.certPem = BioText(c.get());
    out.keyPem = BioText(k.get());
    return out;
}

}  // namespace QuorNetwork
