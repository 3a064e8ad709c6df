#pragma once
// The certificate authorities that web requests verify TLS peers against.

#include <string>

namespace engine {

// A PEM file, or empty for the system's (the default). Peers and host names
// are always verified.
void SetWebRequestCaBundle(std::string pemPath);

}  // namespace engine
