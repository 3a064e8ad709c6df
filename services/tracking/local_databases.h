#pragma once
// The start-up step for the local databases: the save database first, then
// the event tracker, each awaited until its background preparation has ended.
// A preparation that failed is logged and start-up goes on.

#include "runtime/core/task.h"

namespace Tracking {

// True when both databases are ready.
Framework::Tasks::Task<bool> AwaitLocalDatabases();

}  // namespace Tracking
