#pragma once
// Hooks around one match step (the water match handler joins here): a new
// list is made for every step, with one handler from each registered maker.

#include <functional>
#include <memory>
#include <vector>

namespace Core {

class GameCell;
class GameItem;

class IMatchLogicExtHandler {
public:
    virtual ~IMatchLogicExtHandler() = default;
    virtual void MatchCells(const std::vector<GameCell*>& cells) = 0;
    virtual void MatchItemBefore(GameItem* item) = 0;
    virtual void MatchItemAfter(GameItem* item) = 0;
};

class MatchLogicExt {
public:
    using Maker = std::function<std::unique_ptr<IMatchLogicExtHandler>()>;
    // Handler kinds register once, before the first level.
    static void RegisterHandler(Maker maker) { Makers().push_back(std::move(maker)); }

    MatchLogicExt() {
        for (const Maker& make : Makers()) handlers_.push_back(make());
    }
    void MatchCells(const std::vector<GameCell*>& cells) {
        for (auto& h : handlers_) h->MatchCells(cells);
    }
    void MatchItemBefore(GameItem* item) {
        for (auto& h : handlers_) h->MatchItemBefore(item);
    }
    void MatchItemAfter(GameItem* item) {
        for (auto& h : handlers_) h->MatchItemAfter(item);
    }

private:
    static std::vector<Maker>& Makers() {
        static std::vector<Maker> makers;
        return makers;
    }
    std::vector<std::unique_ptr<IMatchLogicExtHandler>> handlers_;
};

}  // namespace Core
