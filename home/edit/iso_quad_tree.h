#pragma once
// A quad tree of screen rectangles. Each item sits in the smallest node that
// holds it whole; a leaf splits once it holds more than kSplitCount items,
// and the root doubles towards an item outside it. Items whose rectangle is
// not finite, or too far out to be reached, are kept in a side list that
// every look-up also checks. Visiting order: a node's own items in insertion
// order, then its quadrants; the side list last. Main thread.

#include <algorithm>
#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "home/edit/iso_rect.h"

namespace home {

template <class T>
class IsoQuadTree {
public:
    static constexpr size_t kSplitCount = 8;
    static constexpr float kMinNodeSize = 1.0f;
    static constexpr int kMaxGrowSteps = 64;

    bool Contains(const T& item) const { return items_.count(item) != 0; }
    size_t Count() const { return items_.size(); }

    // Adds the item, or moves it when it is already held.
    void AddOrUpdate(const T& item, const IsoRect& bounds) {
        auto it = items_.find(item);
        if (it != items_.end()) {
            Item& e = *it->second;
            if (e.bounds == bounds) return;
            Detach(e);
            e.bounds = bounds;
            Place(e);
            return;
        }
        auto e = std::make_unique<Item>();
        e->content = item;
        e->bounds = bounds;
        Place(*e);
        items_.emplace(item, std::move(e));
    }

    void Remove(const T& item) {
        auto it = items_.find(item);
        if (it == items_.end()) return;
        Detach(*it->second);
        items_.erase(it);
    }

    void Clear() {
        items_.clear();
        loose_.clear();
        root_.reset();
    }

    // Calls fn(item) for every item whose rectangle overlaps the query.
    template <class Fn>
    void VisitItemsByBounds(const IsoRect& query, Fn&& fn) const {
        if (root_) {
            std::vector<const Node*> stack{root_.get()};
            while (!stack.empty()) {
                const Node* n = stack.back();
                stack.pop_back();
                if (!n->bounds.Overlaps(query)) continue;
                for (const Item* e : n->items)
                    if (e->bounds.Overlaps(query)) fn(e->content);
                for (size_t q = n->children.size(); q-- > 0;)
                    if (n->children[q]) stack.push_back(n->children[q].get());
            }
        }
        for (const Item* e : loose_)
            if (e->bounds.Overlaps(query)) fn(e->content);
    }

private:
    struct Node;
    struct Item {
        T content{};
        IsoRect bounds;
        Node* node = nullptr;  // null while in the side list
    };
    struct Node {
        IsoRect bounds;
        std::array<std::unique_ptr<Node>, 4> children;
        std::vector<Item*> items;
        bool split = false;
    };

    static IsoRect Quadrant(const IsoRect& b, size_t q) {
        float cx = b.x.center(), cy = b.y.center();
        IsoMinMax x = (q & 1) ? IsoMinMax{cx, b.x.max} : IsoMinMax{b.x.min, cx};
        IsoMinMax y = (q & 2) ? IsoMinMax{cy, b.y.max} : IsoMinMax{b.y.min, cy};
        return {x, y};
    }

    void Place(Item& e) {
        e.node = nullptr;
        if (!e.bounds.IsFinite()) {
            loose_.push_back(&e);
            return;
        }
        if (!root_) {
            float side = std::max({e.bounds.x.size(), e.bounds.y.size(), kMinNodeSize});
            root_ = std::make_unique<Node>();
            root_->bounds = {e.bounds.x.min, e.bounds.y.min, e.bounds.x.min + side, e.bounds.y.min + side};
        }
        for (int step = 0; !root_->bounds.Contains(e.bounds); ++step) {
            if (step == kMaxGrowSteps || !Grow(e.bounds)) {
                loose_.push_back(&e);
                return;
            }
        }
        Insert(root_.get(), e);
    }

    // Doubles the root towards the rectangle; the old root becomes a quadrant.
    bool Grow(const IsoRect& target) {
        IsoRect b = root_->bounds;
        float w = b.x.size(), h = b.y.size();
        bool left = target.x.min < b.x.min, down = target.y.min < b.y.min;
        IsoRect nb{left ? b.x.min - w : b.x.min, down ? b.y.min - h : b.y.min, left ? b.x.max : b.x.max + w,
                   down ? b.y.max : b.y.max + h};
        if (!nb.IsFinite() || nb == b) return false;
        auto nroot = std::make_unique<Node>();
        nroot->bounds = nb;
        nroot->split = true;
        size_t q = (left ? 1 : 0) | (down ? 2 : 0);
        for (size_t i = 0; i < 4; ++i) {
            if (i == q) continue;
            nroot->children[i] = std::make_unique<Node>();
            nroot->children[i]->bounds = Quadrant(nb, i);
        }
        root_->bounds = Quadrant(nb, q);
        nroot->children[q] = std::move(root_);
        root_ = std::move(nroot);
        return true;
    }

    void Insert(Node* n, Item& e) {
        while (n->split) {
            Node* next = nullptr;
            for (auto& c : n->children)
                if (c && c->bounds.Contains(e.bounds)) {
                    next = c.get();
                    break;
                }
            if (!next) break;
            n = next;
        }
        n->items.push_back(&e);
        e.node = n;
        if (!n->split && n->items.size() > kSplitCount && n->bounds.x.size() > kMinNodeSize &&
            n->bounds.y.size() > kMinNodeSize)
            Split(n);
    }

    void Split(Node* n) {
        n->split = true;
        for (size_t i = 0; i < 4; ++i) {
            n->children[i] = std::make_unique<Node>();
            n->children[i]->bounds = Quadrant(n->bounds, i);
        }
        std::vector<Item*> keep;
        for (Item* e : n->items) {
            Node* dest = nullptr;
            for (auto& c : n->children)
                if (c->bounds.Contains(e->bounds)) {
                    dest = c.get();
                    break;
                }
            if (dest) {
                dest->items.push_back(e);
                e->node = dest;
            } else {
                keep.push_back(e);
            }
        }
        n->items = std::move(keep);
    }

    void Detach(Item& e) {
        auto& list = e.node ? e.node->items : loose_;
        list.erase(std::find(list.begin(), list.end(), &e));
        e.node = nullptr;
    }

    std::unique_ptr<Node> root_;
    std::vector<Item*> loose_;
    std::unordered_map<T, std::unique_ptr<Item>> items_;
};

}  // namespace home
