#pragma once
// A self-signed certificate made at run time (EC P-256, one day), for the
// loopback servers of the tests. No key ever lives in the repository.
#include <string>
#include <vector>

namespace QuorNetwork::testing {

struct TestCertificate {
    std::string certPem;
    std::string keyPem;
    // `names` become DNS entries, `addresses` IP entries of the certificate.
    static TestCertificate Make(const std::string& commonName, const std::vector<std::string>& names,
                                const std::vector<std::string>& addresses);
};

}  // namespace QuorNetwork::testing
