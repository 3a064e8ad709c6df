// Finding objects, layers and tags, scenes and persistent objects.

#include <link.h>

#include <functional>
#include <thread>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/layer_mask.h"
#include "engine/scene_manager.h"
#include "engine/testing/engine_fixture.h"
#include "engine/time.h"

namespace engine::testing {
namespace {
namespace scene_test {

using ::testing::ElementsAre;

class Scenes : public EngineTest {
protected:
    GameObject* Child(GameObject* parent, const char* name) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(parent->transform(), false);
        return go;
    }
};

TEST_F(Scenes, FindByNameAndPath) {
    // ui/panel/button, ui/panel/label (inactive), hud/panel/button
    GameObject* ui = GameObject::Create("ui");
    GameObject* panel = Child(ui, "panel");
    GameObject* button = Child(panel, "button");
    GameObject* label = Child(panel, "label");
    label->SetActive(false);
    GameObject* hud = GameObject::Create("hud");
    GameObject* hudButton = Child(Child(hud, "panel"), "button");

    struct Case {
        const char* query;
        GameObject* expected;
    };
    // A query without a leading slash may start at any depth, so "panel/button" fits under both ui
    // and hud, and ui wins because it comes first. With a leading slash the first part must name a
    // root. An empty part, as in "ui//button" or "ui/", matches nothing.
    const Case cases[] = {
        {"ui", ui},
        {"button", button},  // first in search order
        {"panel/button", button},
        {"ui/panel/button", button},
        {"/ui/panel/button", button},
        {"hud/panel/button", hudButton},
        {"/panel/button", nullptr},  // panel is not a root
        {"label", nullptr},          // inactive
        {"panel/label", nullptr},
        {"ui//button", nullptr},
        {"ui/", nullptr},
        {"", nullptr},
        {"nothing", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(GameObject::Find(c.query), c.expected) << c.query;

    // The transform lookup sees inactive children and takes relative paths.
    EXPECT_EQ(ui->transform()->Find("panel/label"), label->transform());
    EXPECT_EQ(ui->transform()->Find("panel"), panel->transform());
    EXPECT_EQ(ui->transform()->Find("button"), nullptr);  // not a direct child
    EXPECT_EQ(ui->transform()->Find("panel/missing"), nullptr);

    // Hiding the first match exposes the next one.
    ui->SetActive(false);
    // Only ui itself was switched off; its button drops out because an inactive ancestor makes it
    // inactive in the hierarchy.
    EXPECT_EQ(GameObject::Find("button"), hudButton);
}

TEST_F(Scenes, TagsLayersAndComponentSearch) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = Child(a, "b");
    GameObject* c = Child(b, "c");
    b->SetTag("Player");
    EXPECT_EQ(GameObject::FindWithTag("Player"), b);
    // New objects start with the tag "Untagged", so after b is retagged a and c are the two left.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Untagged").size(), 2u);

    a->SetLayer(5);
    // Layer 32 is out of range: the call logs the valid range and leaves the layer at 5.
    a->SetLayer(32);
    EXPECT_EQ(a->layer(), 5);
    EXPECT_TRUE(log_.Contains("0..31"));
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_TRUE(LayerMask::SetLayerName(8, "Role"));
    EXPECT_EQ(LayerMask::NameToLayer("Role"), 8);
    // Default is layer 0 and Role layer 8, so the mask is 1 + 256 = 257; the unknown name adds no
    // bit.
    EXPECT_EQ(LayerMask::GetMask({"Default", "Role", "missing"}), (1 << 0) | (1 << 8));
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    EXPECT_FALSE(LayerMask::SetLayerName(32, "x"));

    auto* rb = b->AddComponent<Recorder>(&journal_, "b");
    auto* rc = c->AddComponent<Recorder>(&journal_, "c");
    EXPECT_EQ(a->GetComponentInChildren<Recorder>(), rb);
    // The search upwards begins at the object itself, so c's own recorder is found before the one
    // on its parent b.
    EXPECT_EQ(c->GetComponentInParent<Recorder>(), rc);
    c->SetActive(false);
    EXPECT_THAT(a->GetComponentsInChildren<Recorder>(), ElementsAre(rb));
    EXPECT_THAT(a->GetComponentsInChildren<Recorder>(true), ElementsAre(rb, rc));
    EXPECT_THAT(FindObjectsOfType<Recorder>(), ElementsAre(rb));
    EXPECT_THAT(FindObjectsOfType<Recorder>(true), ElementsAre(rb, rc));
}

// Kinds the component searches must sort out exactly as dynamic_cast does:
// a subclass, an interface mixed in second (its part sits away from the
// Component part) or first (the Component part sits away from the whole
// object), and enough plain types that the remembered casts collide.
struct Tagged {
    virtual ~Tagged() = default;
    // A value other than zero, so that reading it through a pointer with the wrong offset is
    // likely to show.
    int tag = 7;
};
class Plain : public Component {};
class SubPlain : public Plain {};
class TaggedSecond : public Component, public Tagged {};
class TaggedFirst : public Tagged, public Plain {};
// Each N gives a separate dynamic type, which is how the tests fill the table of remembered casts
// with as many types as they need.
template <int N>
class Numbered : public Component {};

// The comma fold runs left to right, so make_integer_sequence<int, 3> adds Numbered<0>,
// Numbered<1> and Numbered<2> in that order.
template <int... N>
void AddNumbered(GameObject* go, std::integer_sequence<int, N...>) {
    (go->AddComponent<Numbered<N>>(), ...);
}

// What the searches must give: every component below go, depth first, cast
// by the language.
template <class T>
void Expected(GameObject* go, bool includeInactive, bool top, std::vector<T*>& out) {
    // The object the search starts from is looked at even when inactive; only descendants are held
    // to the rule. Returning here drops the whole branch, since everything below an inactive
    // object is inactive in the hierarchy too.
    if (!top && !includeInactive && !go->activeInHierarchy()) return;
    for (Component* c : go->GetAllComponents())
        if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
    for (Transform* ch : go->transform()->children()) Expected<T>(ch->gameObject(), includeInactive, false, out);
}

// Checks the list, single-result, buffer and own-object searches for T against plain dynamic_cast.
// The comparisons are on pointers and on order, so a cast that finds the right component but
// forgets to shift to its T part fails, and so does a walk that visits children in another order.
template <class T>
void ExpectSearchesAgree(GameObject* root) {
    for (bool inactive : {false, true}) {
        std::vector<T*> expected;
        Expected<T>(root, inactive, true, expected);
        EXPECT_EQ(root->GetComponentsInChildren<T>(inactive), expected) << typeid(T).name() << " " << inactive;
        // The single-result form must agree with the front of the list, and give null where the
        // list is empty.
        EXPECT_EQ(root->GetComponentInChildren<T>(inactive), expected.empty() ? nullptr : expected.front());
        std::vector<T*> visited{nullptr};  // the buffer form clears it first
        root->GetComponentsInChildren<T>(inactive, visited);
        EXPECT_EQ(visited, expected);
    }
    // The searches on one object take no flag for inactive ones, so they are checked once, outside
    // the loop.
    std::vector<T*> own;
    for (Component* c : root->GetAllComponents())
        if (T* t = dynamic_cast<T*>(c)) own.push_back(t);
    EXPECT_EQ(root->GetComponents<T>(), own);
    EXPECT_EQ(root->GetComponent<T>(), own.empty() ? nullptr : own.front());
}

TEST_F(Scenes, ComponentSearchesCastLikeTheLanguage) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = Child(a, "b");
    GameObject* c = Child(b, "c");
    GameObject* d = Child(a, "d");
    AddNumbered(a, std::make_integer_sequence<int, 24>());
    a->AddComponent<TaggedFirst>();
    a->AddComponent<Plain>();
    b->AddComponent<TaggedSecond>();
    AddNumbered(b, std::make_integer_sequence<int, 8>());
    b->AddComponent<SubPlain>();
    c->AddComponent<TaggedFirst>();
    c->AddComponent<TaggedSecond>();
    d->AddComponent<Plain>();
    // With c inactive the two flag values give different answers. For Plain, the search from a
    // finds 4 without inactive objects (two on a, one on b, one on d) and 5 with them, as c's
    // TaggedFirst is also a Plain. d comes after c, so this also shows that skipping a branch does
    // not end the walk.
    c->SetActive(false);
    auto* tagged = a->GetComponent<Tagged>();
    ASSERT_NE(tagged, nullptr);
    EXPECT_EQ(tagged->tag, 7);
    // The static_cast is the compiler's own conversion to the Tagged part, a reference that does
    // not depend on any run-time cast.
    EXPECT_EQ(tagged, static_cast<Tagged*>(a->GetComponent<TaggedFirst>()));
    // Twice: the second round reads what the first remembered.
    for (int round = 0; round < 2; ++round) {
        ExpectSearchesAgree<Tagged>(a);
        ExpectSearchesAgree<Plain>(a);
        ExpectSearchesAgree<SubPlain>(a);
        ExpectSearchesAgree<TaggedSecond>(a);
        ExpectSearchesAgree<Numbered<3>>(a);
        ExpectSearchesAgree<Component>(a);
        ExpectSearchesAgree<Tagged>(c);
    }
}

// The searches remember the subtrees that lack a type. A component joining an
// object searched before, or a searched-before subtree moving under one, must
// make them look again, and what they passed over as inactive is not taken
// for lacking.
TEST_F(Scenes, ComponentSearchesSeeWhatJoinsAfterThem) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = Child(a, "b");
    GameObject* c = Child(b, "c");
    a->AddComponent<Plain>();
    c->AddComponent<TaggedSecond>();
    c->SetActive(false);
    GameObject* loose = GameObject::Create("loose");
    Child(loose, "deep")->AddComponent<Numbered<0>>();
    // The result is dropped on purpose: the search lets loose and deep be remembered as lacking
    // Numbered<1> before loose moves under c and deep is given that very type.
    loose->GetComponentsInChildren<Numbered<1>>();
    // The order matters, as each step changes a tree the previous round has already searched. The
    // empty first step makes the searches run while c is inactive; activating c must then reveal
    // its TaggedSecond. Later steps add a type in the middle, add one at the bottom, hang a
    // searched subtree below c, and add a type deep inside that subtree at a/b/c/loose/deep. The
    // last two take components away: after loose is gone no Numbered<0> is left, and c holds the
    // one Numbered<1>.
    const std::function<void()> steps[] = {
        [] {},
        [&] { c->SetActive(true); },
        [&] { b->AddComponent<SubPlain>(); },
        [&] { c->AddComponent<Numbered<1>>(); },
        [&] { loose->transform()->SetParent(c->transform(), false); },
        [&] { loose->GetComponentInChildren<Numbered<0>>()->gameObject()->AddComponent<Numbered<1>>(); },
        [&] { Object::DestroyImmediate(b->GetComponent<SubPlain>()); },
        [&] { Object::DestroyImmediate(loose); },
    };
    for (const auto& step : steps) {
        step();
        ExpectSearchesAgree<Tagged>(a);
        ExpectSearchesAgree<SubPlain>(a);
        ExpectSearchesAgree<Numbered<0>>(a);
        ExpectSearchesAgree<Numbered<1>>(a);
    }
}

// More types than the remembered casts keep: the ones past the limit are
// cast each time, and still as the language does. An interface of its own,
// so that no other search has filled its table first.
struct Marked {
    virtual ~Marked() = default;
    int mark = 9;
};
class MarkedSecond : public Component, public Marked {};
class MarkedFirst : public Marked, public Plain {};

TEST_F(Scenes, ComponentSearchesPastTheRememberedTypes) {
    // Taken from the limit instead of written as a number, so the test still overflows the table
    // by at least 8 types if the limit changes.
    constexpr int kTypes = static_cast<int>(detail::kComponentCastMemoLimit) + 8;
    GameObject* a = GameObject::Create("a");
    GameObject* b = Child(a, "b");
    // These go on before the Marked types because components are met in the order they were added,
    // and the table has to be full by then.
    AddNumbered(a, std::make_integer_sequence<int, kTypes>());
    // Met last, after the table is full.
    a->AddComponent<MarkedFirst>();
    b->AddComponent<MarkedSecond>();
    a->AddComponent<SubPlain>();
    for (int round = 0; round < 2; ++round) {
        ExpectSearchesAgree<Marked>(a);
        ExpectSearchesAgree<Plain>(a);
        ExpectSearchesAgree<Numbered<kTypes - 1>>(a);
    }
    // The table for Marked stops exactly at its limit. None of the Numbered types that fill it
    // derives from Marked, so casts that fail take up entries as well as those that succeed.
    EXPECT_EQ(detail::gComponentCastMemos<Marked>->used, detail::kComponentCastMemoLimit);
    auto* marked = b->GetComponent<Marked>();
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(marked->mark, 9);
    EXPECT_EQ(marked, static_cast<Marked*>(b->GetComponent<MarkedSecond>()));
}

// The bytes every new thread's storage starts with, for the program's own
// thread-local variables.
size_t ProgramThreadStorage() {
    // Stays 0 if the program has no thread-local segment. p_memsz counts the zero-filled variables
    // as well as the initialised ones, so it is the full size each thread gets.
    size_t bytes = 0;
    // The callback has to convert to a plain C function pointer, so the lambda captures nothing
    // and receives bytes through the void pointer.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            for (int i = 0; i < info->dlpi_phnum; ++i)
                if (info->dlpi_phdr[i].p_type == PT_TLS) *static_cast<size_t*>(out) = info->dlpi_phdr[i].p_memsz;
            // A non-zero return ends the iteration, which keeps the segments of shared libraries
            // from overwriting the result.
            return 1;  // the program is listed first
        },
        &bytes);
    return bytes;
}

TEST_F(Scenes, AThreadMakesItsCastTablesAtItsFirstSearchAndStartsWithoutThem) {
    GameObject* a = GameObject::Create("a");
    auto* first = a->AddComponent<MarkedFirst>();
    Component* c = first;
    // This search gives the main thread its table for Marked. Without it, a null pointer in the
    // new thread would not prove that tables are kept per thread.
    ASSERT_EQ(a->GetComponent<Marked>(), static_cast<Marked*>(first));
    bool startedWithout = false, madeOne = false;
    Marked* fromThread = nullptr;
    Plain* plainFromThread = nullptr;
    // The pointer must be read before the first ComponentCast, which creates the table, and again
    // after it. The thread only stores results in locals; join makes those writes visible, and the
    // expectations then run on the main thread.
    std::thread([&] {
        startedWithout = detail::gComponentCastMemos<Marked> == nullptr;
        fromThread = detail::ComponentCast<Marked>(c);
        madeOne = detail::gComponentCastMemos<Marked> != nullptr;
        plainFromThread = detail::ComponentCast<Plain>(c);
    }).join();
    EXPECT_TRUE(startedWithout);
    EXPECT_TRUE(madeOne);
    EXPECT_EQ(fromThread, static_cast<Marked*>(first));
    EXPECT_EQ(plainFromThread, static_cast<Plain*>(first));
    // A table for each searched type in every thread's storage was 4 KB a type.
    EXPECT_LT(ProgramThreadStorage(), 64u * 1024u);
}

TEST_F(Scenes, SingleLoadKeepsOnlyPersistentRoots) {
    GameObject* keep = GameObject::Create("Singleton");
    GameObject* keptChild = Child(keep, "kid");
    keep->AddComponent<Recorder>(&journal_, "keep");
    Object::DontDestroyOnLoad(keep);
    EXPECT_TRUE(keep->isPersistent());
    EXPECT_TRUE(keptChild->isPersistent());
    EXPECT_EQ(keep->scene().name(), "DontDestroyOnLoad");

    GameObject* gone = GameObject::Create("level");
    gone->AddComponent<Recorder>(&journal_, "gone");
    GameObject* goneChild = Child(gone, "inner");
    // The refused call leaves goneChild under gone, so it is destroyed with the level when Home is
    // loaded.
    Object::DontDestroyOnLoad(goneChild);  // only roots can be kept
    EXPECT_TRUE(log_.Contains("only works for root objects"));
    EXPECT_FALSE(goneChild->isPersistent());

    SceneManager::RegisterScene("Home", [](Scene s) {
        GameObject::Create("homeRoot");
        EXPECT_EQ(s.name(), "Home");
    });
    Scene before = SceneManager::GetActiveScene();
    std::vector<std::string> events;
    SceneManager::sceneUnloaded().Add([&](Scene s) { events.push_back("unloaded " + s.name()); });
    SceneManager::sceneLoaded().Add([&](Scene s, LoadSceneMode) { events.push_back("loaded " + s.name()); });
    SceneManager::activeSceneChanged().Add([&](Scene a, Scene b) { events.push_back(a.name() + "->" + b.name()); });
    // Runs a frame first so that the creation and Start entries are out of the way; after the
    // clear, the journal shows only what the load itself causes.
    FrameDriver::RunFrame(0.02f);
    journal_.clear();

    ASSERT_TRUE(SceneManager::LoadScene("Home"));
    // The kept recorder writes nothing here: surviving a load neither disables nor enables it
    // again.
    EXPECT_THAT(journal_, ElementsAre("gone.OnDisable", "gone.OnDestroy"));
    // The old scene is unloaded before the new one is announced, and the change of active scene
    // comes last. Its handler can still print "Main" because the name outlives the scene.
    EXPECT_THAT(events, ElementsAre("unloaded Main", "loaded Home", "Main->Home"));
    EXPECT_FALSE(before.IsValid());
    EXPECT_EQ(before.name(), "Main");
    EXPECT_EQ(GameObject::Find("level"), nullptr);
    EXPECT_EQ(GameObject::Find("Singleton/kid"), keptChild);
    ASSERT_NE(GameObject::Find("homeRoot"), nullptr);
    EXPECT_EQ(GameObject::Find("homeRoot")->scene(), SceneManager::GetActiveScene());
    // Home alone is counted, although the persistent scene still holds keep.
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(Time::timeSinceLevelLoad(), 0.0f);

    journal_.clear();
    FrameDriver::RunFrame(0.02f);
    // No keep.Start appears, because it already ran in the frame before the load and is not
    // repeated in the new scene.
    EXPECT_THAT(journal_, ElementsAre("keep.FixedUpdate", "keep.Update", "keep.LateUpdate"));

    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    EXPECT_TRUE(log_.Contains("no scene named 'Nowhere'"));
}

TEST_F(Scenes, LoadAskedForInsideAFrameHappensAtItsEnd) {
    SceneManager::RegisterScene("Level", [this](Scene) {
        GameObject::Create("board")->AddComponent<Recorder>(&journal_, "board");
    });
    GameObject* menu = GameObject::Create("menu");
    auto* r = menu->AddComponent<Recorder>(&journal_, "menu");
    FrameDriver::RunFrame(0.02f);
    journal_.clear();
    // The request comes in the middle of Update, yet menu still gets its LateUpdate before it is
    // torn down. The new scene's board receives Awake and OnEnable in the same frame, while its
    // Start waits for the next one.
    r->onUpdate = [] { SceneManager::LoadScene("Level"); };
    FrameDriver::RunFrame(0.02f);
    EXPECT_THAT(journal_, ElementsAre("menu.FixedUpdate", "menu.Update", "menu.LateUpdate", "menu.OnDisable",
                                      "menu.OnDestroy", "board.Awake", "board.OnEnable"));
    journal_.clear();
    FrameDriver::RunFrame(0.02f);
    EXPECT_THAT(journal_, ElementsAre("board.Start", "board.FixedUpdate", "board.Update", "board.LateUpdate"));
}

TEST_F(Scenes, AdditiveScenesLoadAndUnload) {
    SceneManager::RegisterScene("Overlay", [](Scene) { GameObject::Create("overlayRoot"); });
    Scene main = SceneManager::GetActiveScene();
    GameObject::Create("mainRoot");
    ASSERT_TRUE(SceneManager::LoadScene("Overlay", LoadSceneMode::Additive));
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene(), main);
    Scene overlay = SceneManager::GetSceneByName("Overlay");
    ASSERT_TRUE(overlay.IsValid());
    EXPECT_EQ(GameObject::Find("overlayRoot")->scene(), overlay);

    // Created in main, the active scene, and then moved, so overlay has two roots. Its scene at
    // the time of the unload decides its fate, which is why it disappears with overlay below.
    GameObject* moved = GameObject::Create("moved");
    EXPECT_TRUE(SceneManager::MoveGameObjectToScene(moved, overlay));
    EXPECT_EQ(overlay.rootCount(), 2);

    // Overlay is made active first so that unloading it forces the choice of another active scene.
    EXPECT_TRUE(SceneManager::SetActiveScene(overlay));
    EXPECT_TRUE(SceneManager::UnloadScene(overlay));
    EXPECT_EQ(SceneManager::GetActiveScene(), main);  // first remaining
    EXPECT_EQ(GameObject::Find("overlayRoot"), nullptr);
    EXPECT_EQ(GameObject::Find("moved"), nullptr);
    EXPECT_NE(GameObject::Find("mainRoot"), nullptr);
    EXPECT_FALSE(SceneManager::UnloadScene(main));  // the last one stays
    // Main is still loaded, so its name is taken and the result is an invalid scene; the unused
    // name "Extra" works.
    EXPECT_FALSE(SceneManager::CreateScene("Main").IsValid());
    EXPECT_TRUE(SceneManager::CreateScene("Extra").IsValid());
}

// How the service registry finds or makes its carrier object.
TEST_F(Scenes, FindOrCreatePersistentCarrier) {
    auto carrier = [&] {
        // Find skips inactive objects, so the carrier is found again only while it stays active.
        GameObject* go = GameObject::Find("Singleton");
        if (go) return go;
        go = GameObject::Create("Singleton");
        go->AddComponent<Recorder>(&journal_, "registry");
        Object::DontDestroyOnLoad(go);
        return go;
    };
    GameObject* first = carrier();
    SceneManager::RegisterScene("Next", [](Scene) {});
    SceneManager::LoadScene("Next");
    // The default mode replaces the loaded scene, so the lookup succeeds only because the carrier
    // was made persistent. The recorder is added just on the creating path, hence the count of one
    // below.
    EXPECT_EQ(carrier(), first);
    EXPECT_EQ(first->GetComponents<Recorder>().size(), 1u);
}

}  // namespace scene_test
}  // namespace
}  // namespace engine::testing
