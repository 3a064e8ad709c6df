// Included first into every file of the race-detector tree that can see
// protobuf. Its map fields gain two counters when __SANITIZE_THREAD__ is
// set, but the packaged library was built without them: generated messages
// would place the map's state where the library does not look for it. The
// library's headers are read once here without the macro, so every file
// agrees with the library; the race detector still instruments the code.
#pragma once

#include <cstddef>  // the standard library's configuration keeps its race-detector mode

#pragma push_macro("__SANITIZE_THREAD__")
#undef __SANITIZE_THREAD__
#include <google/protobuf/map_field.h>
#pragma pop_macro("__SANITIZE_THREAD__")
