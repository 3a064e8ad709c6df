/*
 * Serialises rows of guide steps and catalog entries into byte buffers in the FlatBuffers layout.
 * Row fields keep simple defaults, so a caller fills in only what its case needs.
 */
#pragma once
// Test and benchmark support: in-level guide files and catalogs built with the
// FlatBuffers builder.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "match3/guide/level/level_guide_file.h"

namespace Core::guide_testing {

struct StepRow {
    int32_t guideId = 0;
    int32_t triggerType = 0;
    std::optional<std::string> trigger;
    int32_t endTriggerType = 0;
    std::optional<std::string> endTrigger;
    bool mustTrigger = false;
    std::optional<std::string> textPosition;
    int32_t highlightsType = 0;
    std::optional<std::string> highlights;
    int32_t startEventType = 0;
    std::optional<std::string> startEvent;
    int32_t endEventType = 0;
    std::optional<std::string> endEvent;
    int32_t force = 0;
    std::optional<std::string> moves;
};

inline std::vector<uint8_t> GuideFile(const std::vector<StepRow>& rows) {
    flatbuffers::FlatBufferBuilder b;
    auto str = [&b](const std::optional<std::string>& s) {
        // Unset gives a null offset, while an empty text still gives a real string.
        return s ? b.CreateString(*s) : flatbuffers::Offset<flatbuffers::String>();
    };
    std::vector<flatbuffers::Offset<LevelGuideData::LevelGuide>> out;
    for (const StepRow& r : rows) {
        // These strings must exist before the LevelGuideBuilder below opens its table, because
        // FlatBuffers does not allow a string to be created inside an open table.
        auto hl = str(r.highlights), tp = str(r.textPosition), tr = str(r.trigger), et = str(r.endTrigger),
             se = str(r.startEvent), ee = str(r.endEvent), mv = str(r.moves);
        LevelGuideData::LevelGuideBuilder g(b);
        g.add_GuideId(r.guideId);
        // Type is 7 for every step; StepRow has no field to change it.
        g.add_Type(7);
        g.add_HighlightsType(r.highlightsType);
        // An unset text is not added, so its field is absent in the result; the numbers and the
        // flag are handed over for each row.
        if (!hl.IsNull()) g.add_Highlights(hl);
        if (!mv.IsNull()) g.add_Moves(mv);
        if (!tp.IsNull()) g.add_TextPosition(tp);
        g.add_Force(r.force);
        g.add_MustTrigger(r.mustTrigger);
        g.add_TriggerType(r.triggerType);
        if (!tr.IsNull()) g.add_Trigger(tr);
        g.add_EndTriggerType(r.endTriggerType);
        if (!et.IsNull()) g.add_EndTrigger(et);
        g.add_StartEventType(r.startEventType);
        if (!se.IsNull()) g.add_StartEvent(se);
        g.add_EndEventType(r.endEventType);
        if (!ee.IsNull()) g.add_EndEvent(ee);
        // Finish closes the table, which has to happen before the next row can create its strings.
        out.push_back(g.Finish());
    }
    b.Finish(LevelGuideData::CreateLevelGuideTable(b, b.CreateVector(out)));
    // Copies the finished bytes, since the builder's buffer dies with the function.
    return {b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()};
}

struct CatalogRow {
    int32_t id;
    int32_t guideId;
    int32_t type;
    std::string data;
};

inline std::vector<uint8_t> CatalogFile(const std::vector<CatalogRow>& rows) {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<LevelGuideData::LevelGuideCatalog>> out;
    // Here the text is not optional: an empty data string is stored as an empty string.
    for (const CatalogRow& r : rows)
        out.push_back(LevelGuideData::CreateLevelGuideCatalog(b, r.id, r.guideId, r.type, b.CreateString(r.data)));
    b.Finish(LevelGuideData::CreateLevelGuideCatalogTable(b, b.CreateVector(out)));
    return {b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()};
}

}  // namespace Core::guide_testing
