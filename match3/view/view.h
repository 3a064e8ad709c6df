#pragma once
// A view object of the match-3 scene, numbered by the views' own counter.

#include <cstdint>

#include "match3/core/hash_object.h"

namespace Core {

class GameLogic;

class View : public HashObject {
public:
    View();
    int32_t guid = 0;
    int32_t GetHashCode() const override { return guid; }
    // Unlinks the view's actions: the main-thread ones here, the logic's ones
    // through the logic's queue when the logic runs on another thread.
    void remove(GameLogic* logic);
};

}  // namespace Core
