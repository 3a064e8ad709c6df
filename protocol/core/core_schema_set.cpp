/*
 * Returns a path fixed at compile time by the TESSILY_CORE_SCHEMA_SET macro.
 */
#include "protocol/core/core_schema_set.h"

namespace Com::Orvane::Tessily::Protocol {

std::string CoreSchemaSetPath() { return TESSILY_CORE_SCHEMA_SET; }

}  // namespace Com::Orvane::Tessily::Protocol
