/*
 * Registers with a Lua environment the classes and functions through which scripts read task
 * tables, build new ones and drive the task manager. Table bytes go through a verifier into a
 * holder that owns them, and rows handed out from it share its life; rows of the open area are
 * copied instead, so they outlast a reload. Loads started by scripts are coroutines parked in one
 * static list, and their results come back through script callbacks. Archive paths from scripts
 * pass through ResolveScriptArchivePath before the manager opens them. The manager is looked up at
 * each call, so the registered functions keep no pointer to it.
 */
#include "story/tasks/task_manager_lua.h"
#include "story/tasks/task_timeline_module_lua.h"

#include <filesystem>
#include <memory>

#include "data/tables/flat_buffer_verifier.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/zb_debug.h"
#include "services/files/user_data_path_manager.h"
#include "services/lua/binding/lua_binding.h"
#include "story/tasks/preview_furniture_controller.h"
#include "story/tasks/task_chapter_module.h"
#include "story/tasks/task_manager.h"
#include "story/tasks/task_timeline_module.h"
#include "story/tasks/task_top_tips_data.h"

namespace story {

namespace {

// The registry is asked at each call, so a binding works with whichever manager is registered at
// that moment. The returned pointer also keeps that manager alive for the rest of the calling
// statement, or for as long as a local such as m holds it.
std::shared_ptr<TaskManager> Manager() { return Global::Singleton::GetInstance<TaskManager>(); }

// TaskState has int32_t as its fixed underlying type, so the conversion is defined for every
// script number. There is no range check here: a number such as 12, which names no state, reaches
// the manager's query as it is.
TaskState State(int32_t s) { return static_cast<TaskState>(s); }

// Started loads stay referenced until they end.
std::vector<Framework::Tasks::Task<void>>& Running() {
    // One list for the whole process. Callers get a reference to the vector itself and not to an
    // element, so it stays valid when a nested start makes the vector grow.
    static std::vector<Framework::Tasks::Task<void>> running;
    // Sweeping happens on entry, before the caller adds its own load, so the list does not grow
    // with every load ever started. A finished load therefore lingers until the next one is
    // started, which costs a little memory and nothing else.
    running.erase(std::remove_if(running.begin(), running.end(), [](const auto& t) { return t.IsCompleted(); }),
                  running.end());
    return running;
}

// A task table the scripts read from bytes they hold; its rows share its life.
template <class Root>
struct TaskLuaRoot {
    // root points into this buffer, so the bytes must not be changed or resized once root is set.
    // A copy of the struct would still point into the first one's buffer, which is why holders are
    // made once and passed on by shared pointer.
    std::vector<uint8_t> bytes;
    const Root* root = nullptr;
};

// None, with an error, for bytes that are not a table of that root.
template <class Root>
std::shared_ptr<TaskLuaRoot<Root>> TaskLuaRootOf(std::vector<uint8_t> bytes, const std::string& rootName) {
    // FlatBuffers accessors follow the offsets stored in the bytes without checking them, so a
    // damaged or foreign buffer has to be turned away before GetRoot is used. The error reports
    // the size while the parameter still holds the bytes.
    if (!config::FlatBufferVerifier::Verify<Root>(bytes, nullptr, {})) {
        ZBDebug::LogError("TaskManager - " + std::to_string(bytes.size()) + " bytes are not a " + rootName);
        return nullptr;
    }
    auto r = std::make_shared<TaskLuaRoot<Root>>();
    // The bytes move into the holder first and the root is then taken from the holder's own
    // buffer. In the opposite order the root would be read through a parameter that has to hand
    // its buffer over afterwards.
    r->bytes = std::move(bytes);
    r->root = flatbuffers::GetRoot<Root>(r->bytes.data());
    return r;
}

// A missing root and a root without a Data vector both count as 0 rows, so callers can use the
// count as their only check before touching the rows.
template <class Root>
int32_t TaskLuaRowCount(const Root* root) {
    return root && root->Data() ? static_cast<int32_t>(root->Data()->size()) : 0;
}

// Row i sharing the owner's life; none outside the rows.
template <class Row, class Owner, class Root>
std::shared_ptr<Row> TaskLuaRow(const std::shared_ptr<Owner>& owner, const Root* root, int32_t i) {
    // This test also covers a missing root or Data vector, since the count is then 0 and every
    // index fails it. The dereference below is reached only when the row exists.
    if (i < 0 || i >= TaskLuaRowCount(root)) return nullptr;
    // The aliasing constructor of shared_ptr points at the row but counts references on the owner,
    // so a script that keeps one row keeps the whole table alive. The const is cast away because
    // the Lua classes are registered for the plain row type; the functions bound to rows only read
    // them.
    return std::shared_ptr<Row>(owner, const_cast<Row*>(root->Data()->Get(static_cast<flatbuffers::uoffset_t>(i))));
}

// A task row the scripts keep: a copy in bytes of its own, so a reload of
// the area's table leaves what a script holds whole.
std::shared_ptr<StoryTask::TaskData> TaskLuaRowCopy(const StoryTask::TaskData* row) {
    // A missing row becomes a null pointer, which lets GetTaskData pass on the manager's answer
    // without a check of its own.
    if (!row) return nullptr;
    flatbuffers::FlatBufferBuilder b;
    // An absent text gives offset 0, and the builder leaves such a field out, so the copy reads as
    // absent too and not as an empty text. Passing the size copies the text whole even when it
    // holds a NUL.
    auto text = [&b](const flatbuffers::String* t) { return t ? b.CreateString(t->c_str(), t->size()) : 0; };
    auto ints = [&b](const flatbuffers::Vector<int32_t>* v) { return v ? b.CreateVector(v->data(), v->size()) : 0; };
    // FlatBuffers cannot create a string or vector while a table is being written, so the five
    // variable-length fields are built before CreateTaskData opens the row. A new text or vector
    // field has to be added here as well as to the call below.
    const auto postTasks = ints(row->PostTasks());
    const auto taskName = text(row->TaskName());
    const auto taskIcon = text(row->TaskIcon());
    const auto animation = text(row->Animation());
    const auto sound = ints(row->Sound());
    b.Finish(StoryTask::CreateTaskData(b, row->TaskId(), postTasks, taskName, taskIcon, row->Group(), row->Star(), animation,
                                       row->PreCutscene(), row->HideTip(), row->AddStars(), row->SkipType(), sound, row->Tag()));
    // Release gives the finished buffer away, and the row pointer is taken only after the buffer
    // has reached its final owner. The returned pointer shares that owner, so the buffer is freed
    // with the last script reference to the row.
    auto bytes = std::make_shared<flatbuffers::DetachedBuffer>(b.Release());
    const auto* copy = flatbuffers::GetRoot<StoryTask::TaskData>(bytes->data());
    return std::shared_ptr<StoryTask::TaskData>(bytes, const_cast<StoryTask::TaskData*>(copy));
}

// Indices count from 0, and a missing vector or an index outside it yields V{}, which is 0 for
// numbers. With the values 5 and 7, index 1 gives 7 while 2 and -1 give 0; a script has to compare
// with the length to tell that from a stored 0.
template <class V>
auto TaskLuaAt(const flatbuffers::Vector<V>* v, int32_t j) {
    return v && j >= 0 && j < static_cast<int32_t>(v->size()) ? v->Get(static_cast<flatbuffers::uoffset_t>(j)) : V{};
}

// An absent vector and an empty one both report 0, matching what TaskLuaAt accepts as an index.
template <class V>
int32_t TaskLuaLength(const flatbuffers::Vector<V>* v) {
    return v ? static_cast<int32_t>(v->size()) : 0;
}

// The values are copied out, so the result stays usable after the table is gone. An absent vector
// gives an empty list.
template <class V>
std::vector<V> TaskLuaArray(const flatbuffers::Vector<V>* v) {
    return v ? std::vector<V>(v->begin(), v->end()) : std::vector<V>{};
}

// A root's Lua class: made from bytes, its row count and its rows.
template <class Root, class Row>
void InstallTaskLuaRoot(Lua::Env& env, const std::string& name) {
    using R = TaskLuaRoot<Root>;
    // The reading half of a root's class; TaskLuaRootBuilders registers the writing half under the
    // same name, with no member name used twice. Data takes the holder as a shared pointer and not
    // a raw one, because the row it returns has to share the holder's life.
    Lua::Class<R>(env, name)
        .Static("GetRootAs" + name, [name](std::vector<uint8_t> bytes) { return TaskLuaRootOf<Root>(std::move(bytes), name); })
        .Property("DataLength", [](R* r) { return TaskLuaRowCount(r->root); })
        .Method("Data", [](std::shared_ptr<R> r, int32_t i) { return r ? TaskLuaRow<Row>(r, r->root, i) : nullptr; });
}


// The scripts' table builder: FlatBuffers built field by field, as the
// generated builder functions of each row and root do.
struct TaskLuaBuilder {
    // The builder behind the scripts' FlatBufferBuilder. One instance builds one buffer: texts and
    // vectors first, then the rows, then the Data vector, then the root, then the finish.
    flatbuffers::FlatBufferBuilder fbb;
    // EndTable needs the value StartTable returned, but the scripts' Start functions return
    // nothing. It is kept here as a stack, pushed by TaskLuaStart and popped by TaskLuaEnd.
    std::vector<flatbuffers::uoffset_t> starts;
};

// The value is remembered for the matching end. The Lua functions built on this drop the result,
// so scripts need not carry it.
flatbuffers::uoffset_t TaskLuaStart(TaskLuaBuilder* b) {
    const flatbuffers::uoffset_t start = b->fbb.StartTable();
    b->starts.push_back(start);
    return start;
}

// Returns the offset of the finished table, which the script passes on to CreateDataVector for a
// row or to the finish function for a root.
flatbuffers::uoffset_t TaskLuaEnd(TaskLuaBuilder* b) {
    // The check comes before the builder is touched, so an End without its Start reaches the
    // script as a Lua error and leaves the buffer as it was.
    if (b->starts.empty()) throw Lua::LuaException("no table was started");
    const flatbuffers::uoffset_t start = b->starts.back();
    b->starts.pop_back();
    return b->fbb.EndTable(start);
}

// One field of a row: a number, a text (its offset from CreateString) or a vector (its offset).
struct TaskLuaField {
    // Kept as a bare pointer, so it must outlive the registration; the lists below use string
    // literals.
    const char* name;
    // The field's place in the row's vtable, taken from the generated VT_ constants. It alone
    // decides which field the value lands in; the name only forms the Lua function's name.
    flatbuffers::voffset_t vt;
    // Must match the schema: Int writes the number itself, Offset writes a reference to a text or
    // vector built earlier. With the wrong kind the stored value would be read back as something
    // else.
    enum Kind { Int, Offset } kind;
};

// The builder functions of a row: Start<Row>, Add<Field> for each field, End<Row>,
// and Create<Field>Vector for each vector of numbers.
template <class Row>
void TaskLuaRowBuilders(Lua::Class<Row>& c, const std::string& row, const std::vector<TaskLuaField>& fields) {
    // Between Start and End only the Add functions may be called on the builder. Texts and vectors
    // have to be created before Start, and their offsets kept by the script until the matching
    // Add.
    c.Static("Start" + row, [](TaskLuaBuilder* b) { TaskLuaStart(b); });
    c.Static("End" + row, [](TaskLuaBuilder* b) { return TaskLuaEnd(b); });
    for (const TaskLuaField& f : fields) {
        // Copied out of f because the lambdas run long after this call, when the field list passed
        // in no longer exists. Capturing f by reference would leave them pointing at freed memory.
        const flatbuffers::voffset_t vt = f.vt;
        // The last argument of AddElement is the default, and a value equal to it is not stored.
        // Adding 0 therefore writes nothing, and the field counts as absent in the finished row.
        if (f.kind == TaskLuaField::Int)
            c.Static(std::string("Add") + f.name, [vt](TaskLuaBuilder* b, int32_t v) { b->fbb.AddElement<int32_t>(vt, v, 0); });
        else
            c.Static(std::string("Add") + f.name, [vt](TaskLuaBuilder* b, uint32_t offset) {
                // Offset 0 means there is no text or vector, and the field is then left out, so a
                // script can pass 0 for an optional one.
                if (offset) b->fbb.AddOffset(vt, flatbuffers::Offset<void>(offset));
            });
    }
}

// A text's or a vector's bytes as the table holds them; empty for none.
std::vector<uint8_t> TaskLuaBytes(const flatbuffers::String* t) {
    // size() does not count the terminating NUL, so the result holds the text's own bytes only.
    return t ? std::vector<uint8_t>(t->data(), t->data() + t->size()) : std::vector<uint8_t>{};
}
// The raw stored form of the elements and not one entry per number: FlatBuffers stores scalars
// little-endian, so the int32 values 1 and 2 give the eight bytes 1, 0, 0, 0, 2, 0, 0, 0.
// TaskLuaArray is the counterpart that returns the numbers.
template <class V>
std::vector<uint8_t> TaskLuaBytes(const flatbuffers::Vector<V>* v) {
    if (!v) return {};
    const auto* data = reinterpret_cast<const uint8_t*>(v->Data());
    return std::vector<uint8_t>(data, data + v->size() * sizeof(V));
}

// A root's builder functions: its Data vector, Start/Add/End and the finish of the buffer.
template <class Root>
void TaskLuaRootBuilders(Lua::Env& env, const std::string& name) {
    Lua::Class<TaskLuaRoot<Root>>(env, name)
        .Static("CreateDataVector",
                [](TaskLuaBuilder* b, std::vector<uint32_t> rows) {
                    // Scripts carry row offsets as plain numbers. Wrapping them as Offset makes
                    // CreateVector write references relative to each slot; a vector of plain
                    // numbers would store the values themselves and point nowhere. The rows keep
                    // the order of the script's list.
                    std::vector<flatbuffers::Offset<void>> offsets(rows.begin(), rows.end());
                    return b->fbb.CreateVector(offsets).o;
                })
        .Static("Start" + name, [](TaskLuaBuilder* b) { TaskLuaStart(b); })
        .Static("AddData", [](TaskLuaBuilder* b, uint32_t offset) {
            // Without a Data vector the field stays absent, and TaskLuaRowCount reads such a table
            // as having 0 rows.
            if (offset) b->fbb.AddOffset(Root::VT_DATA, flatbuffers::Offset<void>(offset));
        })
        .Static("End" + name, [](TaskLuaBuilder* b) { return TaskLuaEnd(b); })
        .Static("Finish" + name + "Buffer", [](TaskLuaBuilder* b, uint32_t offset) { b->fbb.Finish(flatbuffers::Offset<Root>(offset)); });
}

using TaskLuaConvertTable = tables::KeptTable<TaskData::TaskIDMappingDataTable>;

// A load the scripts started, its result handed to their function when it ends.
Framework::Tasks::Task<void> TaskLuaAwait(Framework::Tasks::Task<bool> load, std::function<void(bool)> done) {
    // The load and the callback are taken by value, so both live in this coroutine's frame across
    // the wait and do not depend on the binding that started it. A nil callback is allowed; the
    // result is then dropped.
    const bool ok = co_await load;
    if (done) done(ok);
}

// The same wait for loads that have no result to report; the callback only learns that the load
// has ended.
Framework::Tasks::Task<void> TaskLuaAwaitVoid(Framework::Tasks::Task<void> load, std::function<void()> done) {
    co_await load;
    if (done) done();
}

// The manager is passed in as a shared pointer and held in the coroutine's frame, so it stays
// alive until the load has finished and the callback has run. The callback may receive an empty
// pointer when there is no conversion table.
Framework::Tasks::Task<void> TaskLuaHandConvertData(std::shared_ptr<TaskManager> m,
                                             std::function<void(std::shared_ptr<TaskLuaConvertTable>)> done) {
    auto load = m->LoadArchiveConvertDataAsync();
    std::shared_ptr<TaskLuaConvertTable> table = co_await load;
    if (done) done(std::move(table));
}

}  // namespace

// Turns a script's archive path into the one the manager opens, or gives nothing after logging
// why. With the folder "/data", "save/a.bin" becomes "/data/save/a.bin", while "/save/a.bin" and
// "save/../a.bin" are refused. Callers must not load anything on an empty result.
std::optional<std::string> ResolveScriptArchivePath(const std::string& path, const std::string& mainPath,
                                                    const std::string& userDataFolder) {
    // The main path is the one full path a script may hand back, and only when it matches
    // character for character. The test for empty keeps an empty path from matching a main path
    // that has not been set yet; it falls through to the refusal below.
    if (path == mainPath && !path.empty()) return path;
    auto refuse = [&](const char* why) -> std::optional<std::string> {
        std::string shown;
        // A NUL is written out as a backslash and a zero, so the log line shows the whole path
        // instead of ending at that character.
        for (char c : path) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
        ZBDebug::LogError("TaskManager - archive path \"" + shown + "\" refused: " + why);
        return std::nullopt;
    };
    if (path.empty()) return refuse("it is empty");
    // Tested before the path is taken apart, because system calls that take C strings stop at a
    // NUL and would open a shorter name than the one checked here.
    if (path.find('\0') != std::string::npos) return refuse("it holds a NUL");
    std::filesystem::path p(path);
    // On Windows a path can have a root without being absolute: "C:a.bin" has only a root name and
    // "\a.bin" only a root directory. Appending either to the folder would not give a plain path
    // below it, so all three forms are tested.
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return refuse("it is not relative to the user data folder");
    // Whole components are compared, so a name such as "a..b" passes, while any ".." component is
    // refused, even one that later parts would lead back inside the folder.
    for (const auto& part : p)
        if (part == "..") return refuse("it leaves the user data folder");
    // The script's text is appended unchanged; nothing is normalised, and the file need not exist.
    return userDataFolder + "/" + path;
}

// Called once per Lua environment to fill it. The manager functions registered here reach the
// manager only when a script calls them.
void InstallTaskManagerBindings(Lua::Env& env) {
    using M = TaskManager;
    // Getters only: scripts receive entries as copies from GetAllCompletedTask and
    // GetAllRemainingTask, so there would be nothing to gain from writing to them.
    Lua::Class<TaskRuntimeData>(env, "TaskRuntimeData")
        .Property("TaskId", [](TaskRuntimeData* d) { return d->TaskId; })
        .Property("Star", [](TaskRuntimeData* d) { return d->Star; })
        .Property("AddStars", [](TaskRuntimeData* d) { return d->AddStars; });
    using Row = StoryTask::TaskData;
    // An absent text reads as an empty one in Lua; the two cannot be told apart through these
    // properties.
    auto text = [](const flatbuffers::String* t) { return t ? t->str() : std::string(); };
    // The same class serves rows that share a table's life, from TaskLuaRow, and rows with a
    // buffer of their own, from TaskLuaRowCopy. Element functions such as PostTasks count from 0,
    // unlike Lua's own lists.
    Lua::Class<Row>(env, "TaskData")
        .Property("TaskId", [](Row* r) { return r->TaskId(); })
        .Property("TaskName", [text](Row* r) { return text(r->TaskName()); })
        .Property("TaskIcon", [text](Row* r) { return text(r->TaskIcon()); })
        .Property("Group", [](Row* r) { return r->Group(); })
        .Property("Star", [](Row* r) { return r->Star(); })
        .Property("Animation", [text](Row* r) { return text(r->Animation()); })
        .Property("PreCutscene", [](Row* r) { return r->PreCutscene(); })
        .Property("HideTip", [](Row* r) { return r->HideTip(); })
        .Property("AddStars", [](Row* r) { return r->AddStars(); })
        .Property("SkipType", [](Row* r) { return r->SkipType(); })
        .Property("Tag", [](Row* r) { return r->Tag(); })
        .Property("PostTasksLength", [](Row* r) { return TaskLuaLength(r->PostTasks()); })
        .Method("PostTasks", [](Row* r, int32_t j) { return TaskLuaAt(r->PostTasks(), j); })
        .Method("GetPostTasksArray", [](Row* r) { return TaskLuaArray(r->PostTasks()); })
        .Property("SoundLength", [](Row* r) { return TaskLuaLength(r->Sound()); })
        .Method("Sound", [](Row* r, int32_t j) { return TaskLuaAt(r->Sound(), j); })
        .Method("GetSoundArray", [](Row* r) { return TaskLuaArray(r->Sound()); });
    using Chapter = StoryTask::ChapterData;
    // The builder functions below create Rewards from 64-bit numbers and GiftFurnitureRewards from
    // 32-bit ones, so the byte forms of the two differ in width per element.
    Lua::Class<Chapter>(env, "ChapterData")
        .Property("ChapterId", [](Chapter* c) { return c->ChapterId(); })
        .Property("Index", [](Chapter* c) { return c->Index(); })
        .Property("FirstTask", [](Chapter* c) { return c->FirstTask(); })
        .Property("LastTask", [](Chapter* c) { return c->LastTask(); })
        .Property("Photo", [text](Chapter* c) { return text(c->Photo()); })
        .Property("PhotoPath", [text](Chapter* c) { return text(c->PhotoPath()); })
        .Property("RewardsLength", [](Chapter* c) { return TaskLuaLength(c->Rewards()); })
        .Method("Rewards", [](Chapter* c, int32_t j) { return TaskLuaAt(c->Rewards(), j); })
        .Method("GetRewardsArray", [](Chapter* c) { return TaskLuaArray(c->Rewards()); })
        .Property("GiftFurnitureRewardsLength", [](Chapter* c) { return TaskLuaLength(c->GiftFurnitureRewards()); })
        .Method("GiftFurnitureRewards", [](Chapter* c, int32_t j) { return TaskLuaAt(c->GiftFurnitureRewards(), j); })
        .Method("GetGiftFurnitureRewardsArray", [](Chapter* c) { return TaskLuaArray(c->GiftFurnitureRewards()); });
    using Link = StoryTask::TaskConfigInWorld;
    Lua::Class<Link>(env, "TaskConfigInWorld")
        .Property("TaskAreaId", [](Link* l) { return l->TaskAreaId(); })
        .Property("PostTaskAreaId", [](Link* l) { return l->PostTaskAreaId(); })
        .Property("TaskHeadId", [](Link* l) { return l->TaskHeadId(); })
        .Property("TaskEndId", [](Link* l) { return l->TaskEndId(); });
    // The builder the row and root functions write into.
    Lua::Class<TaskLuaBuilder>(env, "FlatBufferBuilder")
        .Static("New", [] { return std::make_shared<TaskLuaBuilder>(); })
        .Method("CreateString", [](TaskLuaBuilder* b, std::string text) { return b->fbb.CreateString(text).o; })
        .Method("SizedByteArray", [](TaskLuaBuilder* b) {
            // The builder fills its buffer from the back, so the used part starts at
            // GetBufferPointer and is GetSize bytes long. It may be read only after one of the
            // Finish functions has run. The bytes are copied and stay valid when the builder is
            // collected.
            return std::vector<uint8_t>(b->fbb.GetBufferPointer(), b->fbb.GetBufferPointer() + b->fbb.GetSize());
        });
    {
        using F = TaskLuaField;
        Lua::Class<Row> row(env, "TaskData");
        // Texts and vectors are marked Offset, plain numbers Int. A field added to the schema
        // needs an entry here before scripts can write it.
        TaskLuaRowBuilders(row, "TaskData",
                           {{"TaskId", Row::VT_TASKID, F::Int}, {"PostTasks", Row::VT_POSTTASKS, F::Offset},
                            {"TaskName", Row::VT_TASKNAME, F::Offset}, {"TaskIcon", Row::VT_TASKICON, F::Offset},
                            {"Group", Row::VT_GROUP, F::Int}, {"Star", Row::VT_STAR, F::Int},
                            {"Animation", Row::VT_ANIMATION, F::Offset}, {"PreCutscene", Row::VT_PRECUTSCENE, F::Int},
                            {"HideTip", Row::VT_HIDETIP, F::Int}, {"AddStars", Row::VT_ADDSTARS, F::Int},
                            {"SkipType", Row::VT_SKIPTYPE, F::Int}, {"Sound", Row::VT_SOUND, F::Offset}, {"Tag", Row::VT_TAG, F::Int}});
        // The vector functions return offsets for AddPostTasks and AddSound and must be called
        // before StartTaskData. For the three texts the Bytes and Array forms return the same
        // bytes.
        row.Static("CreatePostTasksVector", [](TaskLuaBuilder* b, std::vector<int32_t> v) { return b->fbb.CreateVector(v).o; })
            .Static("CreateSoundVector", [](TaskLuaBuilder* b, std::vector<int32_t> v) { return b->fbb.CreateVector(v).o; })
            .Method("GetTaskNameBytes", [](Row* r) { return TaskLuaBytes(r->TaskName()); })
            .Method("GetTaskNameArray", [](Row* r) { return TaskLuaBytes(r->TaskName()); })
            .Method("GetTaskIconBytes", [](Row* r) { return TaskLuaBytes(r->TaskIcon()); })
            .Method("GetTaskIconArray", [](Row* r) { return TaskLuaBytes(r->TaskIcon()); })
            .Method("GetAnimationBytes", [](Row* r) { return TaskLuaBytes(r->Animation()); })
            .Method("GetAnimationArray", [](Row* r) { return TaskLuaBytes(r->Animation()); })
            .Method("GetPostTasksBytes", [](Row* r) { return TaskLuaBytes(r->PostTasks()); })
            .Method("GetSoundBytes", [](Row* r) { return TaskLuaBytes(r->Sound()); });
        Lua::Class<Chapter> chapter(env, "ChapterData");
        TaskLuaRowBuilders(chapter, "ChapterData",
                           {{"ChapterId", Chapter::VT_CHAPTERID, F::Int}, {"Index", Chapter::VT_INDEX, F::Int},
                            {"FirstTask", Chapter::VT_FIRSTTASK, F::Int}, {"LastTask", Chapter::VT_LASTTASK, F::Int},
                            {"Rewards", Chapter::VT_REWARDS, F::Offset}, {"GiftFurnitureRewards", Chapter::VT_GIFTFURNITUREREWARDS, F::Offset},
                            {"Photo", Chapter::VT_PHOTO, F::Offset}, {"PhotoPath", Chapter::VT_PHOTOPATH, F::Offset}});
        // The element type has to match the schema's, because the buffer holds no type
        // information: 64-bit rewards written as 32-bit numbers would be read back as pairs merged
        // into one.
        chapter.Static("CreateRewardsVector", [](TaskLuaBuilder* b, std::vector<int64_t> v) { return b->fbb.CreateVector(v).o; })
            .Static("CreateGiftFurnitureRewardsVector", [](TaskLuaBuilder* b, std::vector<int32_t> v) { return b->fbb.CreateVector(v).o; })
            .Method("GetRewardsBytes", [](Chapter* c) { return TaskLuaBytes(c->Rewards()); })
            .Method("GetGiftFurnitureRewardsBytes", [](Chapter* c) { return TaskLuaBytes(c->GiftFurnitureRewards()); })
            .Method("GetPhotoBytes", [](Chapter* c) { return TaskLuaBytes(c->Photo()); })
            .Method("GetPhotoArray", [](Chapter* c) { return TaskLuaBytes(c->Photo()); })
            .Method("GetPhotoPathBytes", [](Chapter* c) { return TaskLuaBytes(c->PhotoPath()); })
            .Method("GetPhotoPathArray", [](Chapter* c) { return TaskLuaBytes(c->PhotoPath()); });
        Lua::Class<Link> link(env, "TaskConfigInWorld");
        TaskLuaRowBuilders(link, "TaskConfigInWorld",
                           {{"TaskAreaId", Link::VT_TASKAREAID, F::Int}, {"PostTaskAreaId", Link::VT_POSTTASKAREAID, F::Int},
                            {"TaskHeadId", Link::VT_TASKHEADID, F::Int}, {"TaskEndId", Link::VT_TASKENDID, F::Int}});
    }
    // With both halves registered for these three roots, a script can build a table, take its
    // bytes with SizedByteArray and read them back through the matching GetRootAs function.
    InstallTaskLuaRoot<StoryTask::TaskDataTable, Row>(env, "TaskDataTable");
    TaskLuaRootBuilders<StoryTask::TaskDataTable>(env, "TaskDataTable");
    TaskLuaRootBuilders<StoryTask::ChapterDataTable>(env, "ChapterDataTable");
    TaskLuaRootBuilders<StoryTask::TaskConfigInWorldTable>(env, "TaskConfigInWorldTable");
    InstallTaskLuaRoot<StoryTask::ChapterDataTable, Chapter>(env, "ChapterDataTable");
    InstallTaskLuaRoot<StoryTask::TaskConfigInWorldTable, Link>(env, "TaskConfigInWorldTable");
    // The progress conversion table only reaches the scripts through the manager.
    using Mapping = TaskData::TaskIDMappingData;
    // Read only: no builder functions are registered for this row or its table.
    Lua::Class<Mapping>(env, "TaskIDMappingData")
        .Property("TaskName", [text](Mapping* d) { return text(d->TaskName()); })
        .Property("TaskID", [](Mapping* d) { return d->TaskID(); })
        .Property("TaskFurnitureArea", [](Mapping* d) { return d->TaskFurnitureArea(); });
    // The pointer and the table it holds can each be empty, so both are tested; an empty one has 0
    // rows and gives nil for any index. A row shares the holder's life, so it stays valid after
    // the script drops the table itself.
    Lua::Class<TaskLuaConvertTable>(env, "TaskIDMappingDataTable")
        .Property("DataLength", [](TaskLuaConvertTable* t) { return *t ? TaskLuaRowCount((*t)->table) : 0; })
        .Method("Data", [](std::shared_ptr<TaskLuaConvertTable> t, int32_t i) { return t && *t ? TaskLuaRow<Mapping>(t, (*t)->table, i) : nullptr; });
    Lua::Class<TaskTopTipsData>(env, "TaskTopTipsData")
        .Static("New", [] { return std::make_shared<TaskTopTipsData>(); })
        .Field("titleId", &TaskTopTipsData::titleId)
        .Field("position", &TaskTopTipsData::position)
        .Field("taskIds", &TaskTopTipsData::taskIds)
        .Field("icons", &TaskTopTipsData::icons);
    InstallTaskTimelineBindings(env);
    using P = PreviewFurnitureController;
    // Looked up at each call, as Manager() does for the task manager. The lambda captures nothing,
    // so the copies held by the registered functions do not depend on this scope.
    auto preview = [] { return Global::Singleton::GetInstance<P>(); };
    Lua::Class<P>(env, "PreviewFurnitureController")
        .Static("IsInitialized", [preview] { return preview()->IsInitialized(); })
        .Static("ShowFurniture", [preview](int64_t fid) { preview()->ShowFurniture(fid); })
        .Static("ShowPreviewFurniture", [preview](std::vector<int64_t> fids) { preview()->ShowPreviewFurniture(fids); })
        .Static("DestroyFurniture", [preview](int64_t fid) { preview()->DestroyFurniture(fid); })
        .Static("DestroyPreviewFurniture", [preview](std::vector<int64_t> fids) { preview()->DestroyPreviewFurniture(fids); })
        .Static("ChangeFurnitureState", [preview](int64_t fid, bool show) { preview()->ChangeFurnitureState(fid, show); });
    Lua::Class<TaskAreaData>(env, "TaskAreaData")
        .Method("GetTaskStateLength", [](TaskAreaData* a) { return a->GetTaskStateLength(); })
        // The row's task id, or 0 outside the rows.
        .Method("GetTaskStateData", [](TaskAreaData* a, int32_t i) {
            // The area data reuses a single adapter object for whichever row was asked for last.
            // The id is therefore read at once and returned as a number; a script holding the
            // adapter would see it change with the next call.
            storyworld::ITaskStateData* d = a->GetTaskStateData(i);
            return d ? d->TaskId() : 0;
        });
    // The counts are read only here; UpdateCurrentChapterState is the one bound function that asks
    // the module to change its state.
    Lua::Class<TaskChapterModule>(env, "TaskChapterModule")
        .Property("ChapterCount", [](TaskChapterModule* c) { return c->ChapterCount; })
        .Property("CompletedChapterCount", [](TaskChapterModule* c) { return c->CompletedChapterCount; })
        .Property("TaskCount", [](TaskChapterModule* c) { return c->TaskCount; })
        .Property("CompletedTaskCount", [](TaskChapterModule* c) { return c->CompletedTaskCount; })
        .Property("index", [](TaskChapterModule* c) { return c->index; })
        .Method("UpdateCurrentChapterState",
                [](TaskChapterModule* c, bool isBranchRoom, bool allowToNextChapter) { c->UpdateCurrentChapterState(isBranchRoom, allowToNextChapter); })
        .Method("IsLastChapter", [](TaskChapterModule* c) { return c->IsLastChapter(); });
    // Registered without members, so a script can test whether a listener is set and clear it
    // through TaskManager, but can call nothing on it.
    Lua::Class<storyworld::ITaskReloadWorldEvent>(env, "ITaskReloadWorldEvent");
    Lua::Class<storyworld::IJumpTaskEvent>(env, "IJumpTaskEvent");
    // Everything is static from the script's side, since there is one manager. Where a name gets
    // two functions, their arguments differ in type or number: LoadTaskAsync takes a number or a
    // text, GetTaskData one number or two.
    Lua::Class<M>(env, "TaskManager")
        .StaticProperty("EnableLog", [] { return M::EnableLog; }, [](bool on) { M::EnableLog = on; })
        // The trace: the text comes from the script's function only while both switches are on.
        .Static("LogFunc", [](std::function<std::string()> text) {
            // Calling an empty std::function throws, so a nil from the script is dropped here.
            if (text) M::LogFunc(text);
        })
        .Static("Reset", [] { Manager()->Reset(); })
        .Static("Initialize", [] { Manager()->Initialize(); })
        .Static("ReleaseAllTaskData", [](bool isAppQuit) { Manager()->ReleaseAllTaskData(isAppQuit); })
        .Static("Release", [] { Manager()->Release(); })
        // By archive path (below the user data folder, as LoadDataAsync takes it) or by task area id;
        // the function hears whether the load succeeded.
        .Static("LoadTaskAsync",
                [](int32_t taskWorldAreaId, std::function<void(bool)> done) {
                    // The id form has nothing to refuse, so it returns true to match the path
                    // form. True only means the load was started; whether it succeeded goes to the
                    // callback.
                    Running().push_back(TaskLuaAwait(Manager()->LoadTaskAsync(taskWorldAreaId), std::move(done)));
                    return true;
                },
                [](std::string path, std::function<void(bool)> done) {
                    auto m = Manager();
                    // The main path and the load below come from the same manager, which m also
                    // keeps alive while the reference from MainTaskPath is in use.
                    std::optional<std::string> resolved =
                        ResolveScriptArchivePath(path, m->MainTaskPath(), UserDataPathManager::_dataPath());
                    // On a refusal false is returned at once and the callback is not called, so a
                    // script that waits for the callback must look at the return value first.
                    if (!resolved) return false;
                    Running().push_back(TaskLuaAwait(m->LoadTaskAsync(*resolved), std::move(done)));
                    return true;
                })
        .Static("LoadTaskDataAsync",
                [](int32_t taskWorldAreaId, std::function<void(bool)> done) {
                    Running().push_back(TaskLuaAwait(Manager()->LoadTaskDataAsync(taskWorldAreaId), std::move(done)));
                })
        .Static("LoadAllTaskDataAsync",
                [](std::function<void()> done) { Running().push_back(TaskLuaAwaitVoid(Manager()->LoadAllTaskDataAsync(), std::move(done))); })
        .Static("CreateTaskGraph", [](bool isChangeCount) { Manager()->CreateTaskGraph(isChangeCount); })
        .Static("LoadArchive",
                [](std::string path) {
                    auto m = Manager();
                    std::optional<std::string> resolved =
                        ResolveScriptArchivePath(path, m->MainTaskPath(), UserDataPathManager::_dataPath());
                    // Runs to its end before returning, without a callback. False covers both a
                    // refused path and an archive that did not load; the refusal can be told by
                    // its log line.
                    return resolved && m->LoadArchive(*resolved);
                })
        .Static("LoadTaskDataInEditor", [](int32_t area) { return Manager()->LoadTaskDataInEditor(area); })
        .Static("RefreshMainTaskPath", [] { Manager()->RefreshMainTaskPath(); })
        .Static("RefreshMainTaskId", [] { Manager()->RefreshMainTaskId(); })
        .StaticProperty("AreaDataSet", [] { return Manager()->AreaDataSet(); })
        .StaticProperty("IsTaskPlaying", [] { return Manager()->IsTaskPlaying(); })
        .StaticProperty("IsCreatedCompletedTask", [] { return Manager()->IsCreatedCompletedTask(); })
        .StaticProperty("GetIsBranchRoom", [] { return Manager()->GetIsBranchRoom(); })
        .StaticProperty("TimelineModule", [] { return &TaskTimelineModule::Get(); })
        .StaticProperty("ChapterModule", [] { return &Manager()->ChapterModule(); })
        // The story world's listeners; a script may clear them (nil), not hand in its own.
        .StaticProperty("ReloadWorldEvent", [] { return Manager()->ReloadWorldEvent; },
                        [](storyworld::ITaskReloadWorldEvent* e) {
                            // Nil clears the listener. Any other value is ignored without an
                            // error, and the present listener stays in place.
                            if (!e) Manager()->ReloadWorldEvent = nullptr;
                        })
        .StaticProperty("JumpTaskEvent", [] { return Manager()->JumpTaskEvent; },
                        [](storyworld::IJumpTaskEvent* e) {
                            if (!e) Manager()->JumpTaskEvent = nullptr;
                        })
        .StaticProperty("OnJumpTask", [] { return Manager()->OnJumpTask; },
                        [](std::function<void(int32_t, bool)> f) { Manager()->OnJumpTask = std::move(f); })
        // The open area's rows, each a copy of its own (empty before a load).
        .StaticProperty("CurrentAreaTaskTable",
                        [] {
                            // Each read of this property copies every row into a buffer of its
                            // own, so a script that loops over the rows should keep the list in a
                            // local instead of reading the property again on each pass.
                            std::vector<std::shared_ptr<StoryTask::TaskData>> rows;
                            const StoryTask::TaskDataTable* t = Manager()->CurrentAreaTaskTable();
                            if (t && t->Data())
                                for (const auto* row : *t->Data()) rows.push_back(TaskLuaRowCopy(row));
                            return rows;
                        })
        .Static("AddInProgress", [](int32_t id) { Manager()->AddInProgress(id); })
        .StaticProperty("ChangeCount", [] { return Manager()->ChangeCount; }, [](int32_t n) { Manager()->ChangeCount = n; })
        .StaticProperty("TaskWorldAreaId", [] { return Manager()->TaskWorldAreaId(); })
        .Static("IsInitialized", [] { return Manager()->IsInitialized(); })
        .Static("IsLoading", [] { return Manager()->IsLoading(); })
        .Static("LoadDataAsync",
                [](std::string path, int32_t worldAreaId, std::function<void()> onComplete, bool isBranchRoom) {
                    auto m = Manager();
                    std::optional<std::string> resolved =
                        ResolveScriptArchivePath(path, m->MainTaskPath(), UserDataPathManager::_dataPath());
                    // As with LoadTaskAsync, false means that no load was started and onComplete
                    // will not be called.
                    if (!resolved) return false;
                    Running().push_back(m->LoadDataAsync(*resolved, worldAreaId, std::move(onComplete), isBranchRoom));
                    return true;
                })
        .Static("LoadMainLineAsync",
                [](std::function<void()> onComplete) {
                    auto m = Manager();
                    // The path comes from the manager itself and so needs no resolving. It is
                    // passed by value, so a later RefreshMainTaskPath does not affect a load
                    // already started.
                    Running().push_back(m->LoadDataAsync(m->MainTaskPath(), 0, std::move(onComplete), false));
                })
        .Static("ReloadTaskIfNeedAsync",
                [](std::function<void()> onComplete, bool forceReload) {
                    Running().push_back(Manager()->ReloadTaskIfNeedAsync(std::move(onComplete), forceReload));
                })
        .Static("NeedReloadTask",
                [] {
                    // Stays 0 when the manager writes no target.
                    int32_t target = 0;
                    bool need = Manager()->NeedReloadTask(target);
                    // The answer and its out-parameter are folded into one list: a needed reload
                    // to area 10102 gives {1, 10102}. Scripts must compare the first entry with 1,
                    // because the number 0 counts as true in Lua.
                    return std::vector<int32_t>{need ? 1 : 0, target};
                })
        .Static("CheckClosedLoop", [] { return Manager()->CheckClosedLoop(); })
        .Static("GetBytes", [] { return Manager()->GetBytes(); })
        .Static("GetPath", [] { return Manager()->GetPath(); })
        .Static("PrintArchive", [] { return Manager()->PrintArchive(); })
        .Static("PrintTask", [](int32_t s) { return Manager()->PrintTask(State(s)); })
        .Static("GetList", [](int32_t s) { return Manager()->List(State(s)); })
        .Static("HasTask", [](int32_t s, int32_t id) { return Manager()->HasTask(State(s), id); })
        .Static("GetTaskLength", [](int32_t s) { return Manager()->GetTaskLength(State(s)); })
        .Static("GetTask", [](int32_t s, int32_t index) { return Manager()->GetTask(State(s), index); })
        // By task id, or by state and position in that state's list.
        .Static("HasTaskData", [](int32_t id) { return Manager()->HasTaskData(id); },
                [](int32_t s, int32_t index) { return Manager()->HasTaskData(State(s), index); })
        // A copy of the row, or nil (with an error) when the open area has none.
        .Static("GetTaskData", [](int32_t id) { return TaskLuaRowCopy(Manager()->GetTaskData(id)); },
                [](int32_t s, int32_t index) { return TaskLuaRowCopy(Manager()->GetTaskData(State(s), index)); })
        .Static("GetTaskStar", [](int32_t id) { return Manager()->GetTaskStar(id); })
        .Static("HasTag", [](int32_t s, int32_t tag) { return Manager()->HasTag(State(s), tag); })
        .Static("CurrentTaskHasTag", [](int32_t tag) { return Manager()->CurrentTaskHasTag(tag); })
        .Static("IsTaskCompleted", [](int32_t id) { return Manager()->IsTaskCompleted(id); })
        .Static("GetNextTask",
                [](int32_t id) {
                    auto m = Manager();
                    // Asked first with no room, the manager is expected to return how many ids
                    // there are, and the second call fills a list of that size. Nothing runs
                    // between the two, so the count still holds. Clamping at 0 matters because a
                    // result of -1 cast to size_t would ask for an enormous list.
                    std::vector<int32_t> ids(static_cast<size_t>(std::max(0, m->GetNextTask(id, 0, nullptr))));
                    m->GetNextTask(id, static_cast<int32_t>(ids.size()), ids.data());
                    return ids;
                })
        .Static("GetLastTask",
                [](int32_t id) {
                    auto m = Manager();
                    // The same two calls as in GetNextTask: count first, then fill.
                    std::vector<int32_t> ids(static_cast<size_t>(std::max(0, m->GetLastTask(id, 0, nullptr))));
                    m->GetLastTask(id, static_cast<int32_t>(ids.size()), ids.data());
                    return ids;
                })
        .Static("NeedPlayPreCutscene", [](int32_t id) { return Manager()->NeedPlayPreCutscene(id); })
        .Static("GetCurrentAreaTaskCount", [] { return Manager()->GetCurrentAreaTaskCount(); })
        .Static("GetCurrentAreaCompletedTaskCount", [] { return Manager()->GetCurrentAreaCompletedTaskCount(); })
        .Static("GetProgress", [] { return Manager()->GetProgress(); })
        .Static("GetChapterProgress", [] { return Manager()->GetChapterProgress(); })
        .Static("GetChapterProgressText", [] { return Manager()->GetChapterProgressText(); })
        .Static("GetCurChapterStar", [] { return Manager()->GetCurChapterStar(); })
        .Static("GetCurrentChapterId",
                [] {
                    const auto* c = Manager()->ChapterModule().CurrentChapter;
                    // No current chapter is reported as id 0 and not as nil.
                    return c ? c->ChapterId() : 0;
                })
        .Static("TryGetCostLeastStarsTask",
                [] {
                    // Only the id leaves this function, so the script holds no pointer into the
                    // area's table; 0 means no row was found.
                    const auto* row = Manager()->TryGetCostLeastStarsTask();
                    return row ? row->TaskId() : 0;
                })
        .Static("TryGetCanCompleteTaskCount",
                [](int32_t stars) {
                    // The manager's yes or no is dropped and the script sees only the count, which
                    // stays 0 when the manager does not write one.
                    int32_t n = 0;
                    Manager()->TryGetCanCompleteTaskCount(stars, n);
                    return n;
                })
        // Of the open archive, or of an archive the script names.
        .Static("GetCurrentTaskId",
                [](std::optional<storage::PlayerArchiveTable*> a) { return Manager()->GetCurrentTaskId(a ? *a : nullptr); })
        .Static("GetLastTaskId",
                [](std::optional<storage::PlayerArchiveTable*> a) { return Manager()->GetLastTaskId(a ? *a : nullptr); })
        .Static("GetCurrentMainTaskId", [] { return Manager()->GetCurrentMainTaskId(); })
        .Static("GetLastMainTaskId", [] { return Manager()->GetLastMainTaskId(); })
        .Static("GetCurrentMainTaskWorldId", [] { return Manager()->GetCurrentMainTaskWorldId(); })
        .Static("GetAllCompletedTaskLength", [] { return static_cast<int32_t>(Manager()->AllCompletedTasks().size()); })
        .Static("GetAllRemainingTaskLength", [] { return static_cast<int32_t>(Manager()->AllRemainingTasks().size()); })
        .Static("GetAllCompletedTask",
                [](int32_t i) -> std::shared_ptr<TaskRuntimeData> {
                    const auto& all = Manager()->AllCompletedTasks();
                    if (i < 0 || i >= static_cast<int32_t>(all.size())) return nullptr;
                    // A copy, so the script's entry stays as it was when the manager rebuilds its
                    // list. Indices run from 0 to the length minus 1, and anything else gives nil.
                    return std::make_shared<TaskRuntimeData>(all[static_cast<size_t>(i)]);
                })
        .Static("GetAllRemainingTask",
                [](int32_t i) -> std::shared_ptr<TaskRuntimeData> {
                    // The span is a view of the manager's own storage and is valid only until the
                    // list changes. It is used up within this call, and the entry leaves as a
                    // copy.
                    const auto& all = Manager()->AllRemainingTasks();
                    if (i < 0 || i >= static_cast<int32_t>(all.size())) return nullptr;
                    return std::make_shared<TaskRuntimeData>(all[static_cast<size_t>(i)]);
                })
        .Static("DoTask", [](int32_t id, bool play) { Manager()->DoTask(id, play); })
        .Static("SubmitTask", [](int32_t id) { Manager()->SubmitTask(id); })
        .Static("ConfirmTask", [](bool count) { Manager()->ConfirmTask(count); })
        .Static("CancelTask", [] { Manager()->CancelTask(); })
        .Static("ConfirmTips", [] { Manager()->ConfirmTips(); })
        .Static("IsChapterRewardCollected", [](int32_t c) { return Manager()->IsChapterRewardCollected(c); })
        .Static("IsChapterAnimationPlayed", [](int32_t c) { return Manager()->IsChapterAnimationPlayed(c); })
        .Static("SetChapterRewardAsCollected", [](int32_t c) { Manager()->SetChapterRewardAsCollected(c); })
        .Static("SetChapterAnimationAsPlayed", [](int32_t c) { Manager()->SetChapterAnimationAsPlayed(c); })
        .Static("BeginJumpTask", [](int32_t id) { Manager()->BeginJumpTask(id); })
        .Static("JumpTask", [](bool oneClick) { Manager()->JumpTask(oneClick); })
        .Static("OneClickBuild", [](int32_t id) { Manager()->OneClickBuild(id); })
        .Static("LoadArchiveConvertDataAsync",
                [](std::function<void(std::shared_ptr<TaskLuaConvertTable>)> done) {
                    // The manager goes along as a shared pointer and is held until the table has
                    // been handed over.
                    Running().push_back(TaskLuaHandConvertData(Manager(), std::move(done)));
                })
        .Static("CreateTempArchive", [] { Manager()->CreateTempArchive(); })
        .Static("DestroyTempArchive", [] { Manager()->DestroyTempArchive(); })
        .Static("LoadTaskInEditor", [](int32_t area) { Manager()->LoadTaskInEditor(area); })
        .Static("LoadTaskData", [] { return Manager()->LoadTaskData(); })
        .Static("SetCameraPos", [] { Manager()->SetCameraPos(); })
        .Static("RecodePlayingAmbientSoundTask", [](int32_t id) { Manager()->RecodePlayingAmbientSoundTask(id); })
        .Static("GetPlayingAmbientSoundTask", [] { return Manager()->GetPlayingAmbientSoundTask(); });
}

}  // namespace story
