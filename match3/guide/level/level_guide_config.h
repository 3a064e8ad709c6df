/*
 * Turns a table row into a step that owns its texts, so the step stays usable after the file bytes
 * are gone. Codes and texts are taken over as stored, without range checks or parsing; the code
 * that uses a field has to deal with odd values.
 */
#pragma once
// One step of an in-level guide as the manager runs it, copied from its file
// row; absent texts stay absent.

#include <cstdint>
#include <optional>
#include <string>

#include "match3/guide/guide_control_group.h"
#include "match3/guide/level/level_guide_table_generated.h"

namespace Core {

struct LevelGuideConfig {
    int32_t guideId = 0;
    int32_t type = 0;
    int32_t highlightsType = 0;
    GuideText highlights;
    GuideText moves;
    GuideText text_position;
    int32_t text_id = 0;
    int32_t control_id = 0;
    int32_t force = 0;
    int32_t style = 0;
    GuideText data;
    bool mustTrigger = false;
    int32_t triggerType = 0;
    GuideText trigger;
    int32_t endTriggerType = 0;
    GuideText endTrigger;
    int32_t startEventType = 0;
    GuideText startEvent;
    int32_t endEventType = 0;
    GuideText endEvent;
    int32_t showProgressBtn = 0;
    // Filled each time the step is shown.
    GuideText runtime_highlights;
    // FromRow sets neither runtime text, so both are absent in a new step until they are filled.
    GuideText runtime_text_position;

    static LevelGuideConfig FromRow(const LevelGuideData::LevelGuide& row) {
        // A null pointer means the row has no such field, while a stored empty string becomes a
        // present, empty text. The difference matters to readers that stop on an absent text but
        // go on with an empty one.
        auto text = [](const flatbuffers::String* s) -> GuideText {
            if (s == nullptr) return std::nullopt;
            return s->str();
        };
        LevelGuideConfig c;
        c.guideId = row.GuideId();
        c.type = row.Type();
        c.highlightsType = row.HighlightsType();
        c.highlights = text(row.Highlights());
        c.moves = text(row.Moves());
        c.text_position = text(row.TextPosition());
        c.text_id = row.TextId();
        c.control_id = row.ControlId();
        c.force = row.Force();
        c.style = row.Style();
        c.data = text(row.Data());
        c.mustTrigger = row.MustTrigger();
        c.triggerType = row.TriggerType();
        c.trigger = text(row.Trigger());
        c.endTriggerType = row.EndTriggerType();
        c.endTrigger = text(row.EndTrigger());
        c.startEventType = row.StartEventType();
        c.startEvent = text(row.StartEvent());
        c.endEventType = row.EndEventType();
        c.endEvent = text(row.EndEvent());
        c.showProgressBtn = row.ShowProgressBtn();
        return c;
    }
};

}  // namespace Core
