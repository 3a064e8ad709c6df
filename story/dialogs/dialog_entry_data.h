#pragma once
// The resolved form of one dialog line: what the dialog module makes of a
// table row once per content module, shared by every block that plays it.
//
// A conversion puts each dialog's lines, with their lists and texts, into
// an arena of that dialog (DialogLineArena): a line's control block keeps
// the arena alive, so a line held past a reload (by a block, a clip or a
// script) stays whole while the rest of the conversion goes, and the arena
// goes with the last line of its dialog. A line made on its own
// (DialogEntryData{}) uses the ordinary heap.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <vector>

#include "engine/vector.h"

namespace engine {
class Sprite;
}

namespace story {

// The texts and lists of a line: allocated where the line is.
using DialogText = std::pmr::string;
template <class T>
using DialogList = std::pmr::vector<T>;

// One animation step on a picture object and the step that follows it.
class DialogAnimData {
public:
    std::string name;
    std::string anim;
    bool loop = false;
    std::shared_ptr<DialogAnimData> nextData;
};

// One picture object of a line and where it goes.
class DialogPicObjData {
public:
    std::string name;
    std::string namePath;
    std::string pic;
    std::string picPath;
    engine::Vector3 offset{0, 0, 0};
    engine::Vector3 rotation{0, 0, 0};
    float size = 0;
    bool hasBackGround = false;
};

class DialogEntryData {
public:
    using allocator_type = std::pmr::polymorphic_allocator<std::byte>;

    DialogEntryData() : DialogEntryData(allocator_type()) {}
    explicit DialogEntryData(const allocator_type& a)
        : dialogImage(a), enterAnim(a), leaveAnim(a), speakerIdList(a), listenerIdList(a), language(a),
          speakerNameList(a), listenerNameList(a), speakerNamePathList(a), listenerNamePathList(a),
          speakerPathList(a), listenerPathList(a), highlightedList(a), expressionName(a), speakerIconList(a),
          listenerIconList(a), popTasks(a), enterAnimData(a), leaveAnimData(a), picObjData(a) {}

    DialogList<int32_t> dialogImage;
    DialogList<int32_t> enterAnim;
    DialogList<int32_t> leaveAnim;
    DialogList<int32_t> speakerIdList;
    DialogList<int32_t> listenerIdList;
    int32_t dialogBoxStyle = 0;
    DialogText language;
    DialogList<DialogText> speakerNameList;
    DialogList<DialogText> listenerNameList;
    DialogList<DialogText> speakerNamePathList;
    DialogList<DialogText> listenerNamePathList;
    DialogList<DialogText> speakerPathList;
    DialogList<DialogText> listenerPathList;
    DialogList<int32_t> highlightedList;
    DialogText expressionName;
    engine::Vector2 expressionBubblePosition{0, 0};
    DialogList<std::shared_ptr<engine::Sprite>> speakerIconList;
    DialogList<std::shared_ptr<engine::Sprite>> listenerIconList;
    DialogList<int32_t> popTasks;
    DialogList<std::shared_ptr<DialogAnimData>> enterAnimData;
    DialogList<std::shared_ptr<DialogAnimData>> leaveAnimData;
    DialogList<DialogPicObjData> picObjData;

    int32_t postTaskCount() const { return static_cast<int32_t>(popTasks.size()); }
};

using DialogEntryList = std::vector<std::shared_ptr<DialogEntryData>>;

// The memory of one conversion's lines. Not thread-safe: lines are made and
// used on the main thread.
class DialogLineArena {
public:
    // initialBytes: the first block's size; later blocks grow from it.
    explicit DialogLineArena(size_t initialBytes) : _memory(initialBytes, &Blocks()) {}
    DialogLineArena(const DialogLineArena&) = delete;
    DialogLineArena& operator=(const DialogLineArena&) = delete;

    std::pmr::memory_resource* resource() { return &_memory; }
    // A line in the arena, its lists and texts in it too; the line keeps the arena.
    static std::shared_ptr<DialogEntryData> MakeLine(const std::shared_ptr<DialogLineArena>& arena);
    // The bytes of every arena's blocks still held, for the memory a held line keeps.
    static int64_t LiveBytes() { return Blocks().live.load(std::memory_order_relaxed); }

private:
    // The heap, counting the blocks arenas take from it.
    struct BlockResource final : std::pmr::memory_resource {
        std::atomic<int64_t> live{0};
        void* do_allocate(size_t bytes, size_t align) override {
            void* p = std::pmr::new_delete_resource()->allocate(bytes, align);
            live.fetch_add(static_cast<int64_t>(bytes), std::memory_order_relaxed);
            return p;
        }
        void do_deallocate(void* p, size_t bytes, size_t align) override {
            live.fetch_sub(static_cast<int64_t>(bytes), std::memory_order_relaxed);
            std::pmr::new_delete_resource()->deallocate(p, bytes, align);
        }
        bool do_is_equal(const std::pmr::memory_resource& o) const noexcept override { return this == &o; }
    };
    static BlockResource& Blocks() {
        // Never destroyed: a line may outlive static destruction.
        static BlockResource* blocks = new BlockResource;
        return *blocks;
    }

    // Places a line's control block in the arena and holds the arena until
    // the block itself is freed, after the line's lists are gone.
    template <class T>
    struct LineAllocator {
        using value_type = T;
        std::shared_ptr<DialogLineArena> arena;
        explicit LineAllocator(std::shared_ptr<DialogLineArena> a) : arena(std::move(a)) {}
        template <class U>
        LineAllocator(const LineAllocator<U>& other) : arena(other.arena) {}
        T* allocate(size_t n) { return static_cast<T*>(arena->_memory.allocate(n * sizeof(T), alignof(T))); }
        void deallocate(T* p, size_t n) { arena->_memory.deallocate(p, n * sizeof(T), alignof(T)); }
        template <class U>
        bool operator==(const LineAllocator<U>& other) const { return arena == other.arena; }
    };

    std::pmr::monotonic_buffer_resource _memory;
};

inline std::shared_ptr<DialogEntryData> DialogLineArena::MakeLine(const std::shared_ptr<DialogLineArena>& arena) {
    return std::allocate_shared<DialogEntryData>(LineAllocator<DialogEntryData>(arena),
                                                 DialogEntryData::allocator_type(arena->resource()));
}

}  // namespace story
