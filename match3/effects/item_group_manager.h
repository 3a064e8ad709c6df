#pragma once
// The item groups of the running level (items that act together during play
// and between moves). Board set-up ends the previous level's groups and
// builds the new level's from the board and the level record.

namespace Core {

class GameLogic;

class ItemGroupManager {
public:
    static ItemGroupManager& GetInstance();
    // Ends every group and forgets them; nothing when there are none.
    void OnDestroy();
    void init(GameLogic* logic);
    int groupCount = 0;
    int initCount = 0;
};

}  // namespace Core
