/*
 * Builds and logs the double-recycle error; poolFamily must not be null because a std::string is
 * made from it.
 */
#include "runtime/pools/i_reusable.h"

#include <string>

#include "runtime/logging/zb_debug.h"

namespace Core {

void ReportDoubleRecycle(const char* poolFamily) {
    ZBDebug::LogError(std::string(poolFamily) + ": object recycled while already idle in a pool; second recycle ignored");
}

}  // namespace Core
