#pragma once
// The stable-phase queue: items that act between moves. Board set-up resets
// it and clears its game-start flag; the stable phase sets the flag again.

namespace Core {

class DataBuffStreamsManager {
public:
    static DataBuffStreamsManager& Instance();
    // A new empty queue, hooked to the running level's states.
    void Init();
    // While false the queue skips its items that act only once.
    bool isGameStartOneTime = true;
    int initCount = 0;
    // One frame of the between-moves queue.
    void Update() { ++updateCount; }
    // Unhooks the queue from the level.
    void OnDestry() { isGameStartOneTime = true; }
    int updateCount = 0;
};

}  // namespace Core
