// Linked into every test program: templates load strictly there, so that a
// template naming a component kind or a field that nothing registers fails
// its load instead of warning (engine/object_tree.h, TemplateNames).
#include "engine/object_tree.h"

namespace {
struct StrictTemplateNames {
    StrictTemplateNames() { engine::TemplateNames::SetStrict(true); }
} strictTemplateNames;
}  // namespace
