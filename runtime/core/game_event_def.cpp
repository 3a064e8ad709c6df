/*
 * Expands one macro list into a constant table, so each name and its id come from the same entry.
 */
#include "runtime/core/game_event_def.h"

namespace Core::Event {

std::span<const GameEventDef::Entry> GameEventDef::All() {
#define TESSILY_GAME_EVENT_ENTRY(name, value) Entry{#name, value},
    static constexpr Entry entries[] = {TESSILY_GAME_EVENT_IDS(TESSILY_GAME_EVENT_ENTRY)};
#undef TESSILY_GAME_EVENT_ENTRY
    return entries;
}

}  // namespace Core::Event
