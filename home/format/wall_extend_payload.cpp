/*
 * Turns a wall's wallpaper list into a FlatBuffers buffer and back. ToBytes finishes each
 * wallpaper table before the vector that refers to them, and the root last. Read walks the list
 * only after the buffer has been verified, and keeps its order.
 */
#include "home/format/wall_extend_payload.h"

#include "home/format/home_buffer.h"
#include "home/format/home_formats_generated.h"

namespace home {

namespace IE = IsometricEngine;

std::vector<uint8_t> WallExtendPayload::ToBytes() const {
    flatbuffers::FlatBufferBuilder b(1024);
    std::vector<flatbuffers::Offset<IE::WallpaperInfo>> infos;
    for (const WallpaperEntry& w : Wallpapers) {
        // The box packs as min in x, y and max in z, w: {1, 2, 5, 6} becomes Min (1, 2) and Max
        // (5, 6). Read unpacks it in the same order, so change both together.
        const IE::IE_AABB box(IE::IE_Point(w.Aabb.x, w.Aabb.y), IE::IE_Point(w.Aabb.z, w.Aabb.w));
        infos.push_back(IE::CreateWallpaperInfo(b, &box, w.WallpaperId));
    }
    const auto list = infos.empty() ? 0 : b.CreateVector(infos);
    const auto data = IE::CreatePersistentWallpaperData(b, Version, list);
    b.Finish(IE::CreatePersistentWallExtendData(b, data));
    return {b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()};
}

std::optional<WallExtendPayload> WallExtendPayload::Read(std::span<const uint8_t> bytes, std::string* error) {
    NestedBuffer<IE::PersistentWallExtendData> buf;
    if (!buf.Assign(bytes)) return FailWith(error, "not a verified PersistentWallExtendData buffer"), std::nullopt;
    WallExtendPayload out;
    if (const auto* d = buf->WallpaperData()) {
        out.Version = d->Version();
        if (const auto* list = d->Wallpapers())
            for (const auto* w : *list) {
                // An absent struct field still passes verification, so the pointer is tested
                // before it is dereferenced.
                if (w->Aabb() == nullptr) continue;
                const auto& a = *w->Aabb();
                out.Wallpapers.push_back({{a.Min().X(), a.Min().Y(), a.Max().X(), a.Max().Y()}, w->WallpaperId()});
            }
    }
    return out;
}

}  // namespace home
