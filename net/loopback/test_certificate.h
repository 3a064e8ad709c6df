#pragma once
// A self-signed certificate made at run time (EC P-256, one day), for the
// loopback servers (the tests' and the developer servers'). No key ever lives in the repository.
#include <string>
#include <vector>

namespace QuorNetwork {

struct TestCertificate {
    std::string certPem;
    std::string keyPem;
    // `names` become DNS entries, `addresses` IP entries of the certificate.
    static TestCertificate Make(const std::string& commonName, const std::vector<std::string>& names,
                                const std::vector<std::string>& addresses);
};

}  // namespace QuorNetwork
