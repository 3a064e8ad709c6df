#pragma once
// Where the build wrote core.proto's descriptor set (its imports included):
// the schema the scripts' protobuf module loads, so native code and the
// scripts read one schema.
#include <string>

namespace Com::Orvane::Tessily::Protocol {

std::string CoreSchemaSetPath();

}  // namespace Com::Orvane::Tessily::Protocol
