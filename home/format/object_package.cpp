/*
 * Decodes a verified ObjectPackageData buffer into plain vectors and bounds, copying everything
 * out so the result does not depend on the input bytes.
 */
#include "home/format/object_package.h"

#include "home/format/home_buffer.h"
#include "home/format/home_formats_generated.h"

namespace home {

std::optional<ObjectPackage> ObjectPackage::Read(std::span<const uint8_t> bytes, std::string* error) {
    NestedBuffer<IsometricEngine::ObjectPackageData> buf;
    std::string why;
    if (!buf.Assign(bytes))
        why = "not a verified ObjectPackageData buffer";
    else if (buf->Aabb() == nullptr)
        why = "ObjectPackageData: no Aabb";
    if (!why.empty()) {
        if (error != nullptr) *error = why;
        return std::nullopt;
    }
    ObjectPackage out;
    out.ObjectId = CopyVector(buf->ObjectId());
    // An absent point vector is accepted and leaves the list empty.
    if (const auto* points = buf->ObjectPoint())
        for (const auto* p : *points) out.ObjectPoint.push_back({p->X(), p->Y()});
    // Dereferencing is allowed because a null Aabb has already returned above.
    const auto& a = *buf->Aabb();
    out.Aabb = {a.Min().X(), a.Min().Y(), a.Max().X(), a.Max().Y()};
    return out;
}

}  // namespace home
