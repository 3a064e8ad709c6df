// Component lifecycle: callback order, activation, enabling, destruction and
// exceptions, driven frame by frame.

#include <algorithm>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/testing/engine_fixture.h"
#include "engine/time.h"

namespace engine::testing {
namespace {
namespace lifecycle_test {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each test compares journal_, where a Recorder leaves its label and the callback's name, with the
// exact list expected. Clearing it between steps limits a check to what the latest step caused.
class Lifecycle : public EngineTest {
protected:
    // One frame of exactly one fixed step.
    void Frame() { ASSERT_TRUE(FrameDriver::RunFrame(0.02f)); }
};

TEST_F(Lifecycle, FullOrderFromAddToDestroy) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Recorder>(&journal_, "a");
    // Both callbacks run inside AddComponent when the object is active; Start waits for the next
    // frame.
    EXPECT_THAT(journal_, ElementsAre("a.Awake", "a.OnEnable"));
    journal_.clear();

    Frame();
    EXPECT_THAT(journal_, ElementsAre("a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"));
    journal_.clear();
    // A second frame shows that Start runs once, while the other three callbacks repeat.
    Frame();
    EXPECT_THAT(journal_, ElementsAre("a.FixedUpdate", "a.Update", "a.LateUpdate"));
    journal_.clear();

    Object::Destroy(go);
    EXPECT_THAT(journal_, IsEmpty());  // deferred
    Frame();
    // The frame that carries out the removal gives the object no more updates, just the two
    // closing callbacks.
    EXPECT_THAT(journal_, ElementsAre("a.OnDisable", "a.OnDestroy"));
    EXPECT_EQ(GameObject::Find("a"), nullptr);
}

TEST_F(Lifecycle, InactiveObjectWaitsForActivationAndDisabledComponentForEnabling) {
    GameObject* go = GameObject::Create("a");
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>(&journal_, "a");
    Frame();
    EXPECT_THAT(journal_, IsEmpty());

    // Disabled before the object is first active, so activation has to run Awake but hold back
    // OnEnable.
    r->SetEnabled(false);
    go->SetActive(true);
    EXPECT_THAT(journal_, ElementsAre("a.Awake"));  // awake even while disabled
    Frame();
    EXPECT_THAT(journal_, ElementsAre("a.Awake"));  // no Start until enabled

    r->SetEnabled(true);
    Frame();
    // The journal was not cleared in this test, so this is the whole history: Awake came once, at
    // activation, and was not repeated on enabling.
    EXPECT_THAT(journal_, ElementsAre("a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"));
}

// Start scans skip work when nothing changed; a component freed from a dying
// parent between two scans must still start on the second.
TEST_F(Lifecycle, ComponentMovedAwayFromDyingParentStartsOnTheNextScan) {
    GameObject* parent = GameObject::Create("p");
    GameObject* go = GameObject::Create("a");
    go->transform()->SetParent(parent->transform());
    go->AddComponent<Recorder>(&journal_, "a");
    journal_.clear();
    // Marks the parent and, with it, the child below; no frame runs in this test, so the removal
    // itself does not happen and the child can still be moved out.
    Object::Destroy(parent);
    FrameDriver::RunPendingStarts();
    EXPECT_THAT(journal_, IsEmpty());
    // A repeat scan with nothing changed since the last one, which is when work may be skipped.
    // The move to the root that follows has to make the next scan look again, or the component
    // would stay unstarted.
    FrameDriver::RunPendingStarts();
    go->transform()->SetParent(nullptr);
    FrameDriver::RunPendingStarts();
    EXPECT_THAT(journal_, ElementsAre("a.Start"));
}

TEST_F(Lifecycle, HierarchyActivationRunsParentsFirstAndAwakeOnce) {
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c");
    child->transform()->SetParent(parent->transform());
    parent->AddComponent<Recorder>(&journal_, "p");
    child->AddComponent<Recorder>(&journal_, "c");
    journal_.clear();

    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    // The child's own flag is untouched by its parent; just its state in the hierarchy follows.
    EXPECT_TRUE(child->activeSelf());
    parent->SetActive(true);
    // Parents come first when switching off as well as on, and no Awake appears because both
    // components had theirs when they were added.
    EXPECT_THAT(journal_, ElementsAre("p.OnDisable", "c.OnDisable", "p.OnEnable", "c.OnEnable"));

    // A child switched off stays off when its parent comes back.
    journal_.clear();
    child->SetActive(false);
    parent->SetActive(false);
    parent->SetActive(true);
    // The child reports one OnDisable, from its own switch. The parent going off finds it disabled
    // already, and the parent coming back leaves it alone.
    EXPECT_THAT(journal_, ElementsAre("c.OnDisable", "p.OnDisable", "p.OnEnable"));
}

// A node without components passes activation on to its children in order.
TEST_F(Lifecycle, ActivationPassesThroughBareNodes) {
    GameObject* root = GameObject::Create("r");
    GameObject* bare = GameObject::Create("bare");
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    bare->transform()->SetParent(root->transform(), false);
    a->transform()->SetParent(bare->transform(), false);
    b->transform()->SetParent(bare->transform(), false);
    root->AddComponent<Recorder>(&journal_, "r");
    a->AddComponent<Recorder>(&journal_, "a");
    b->AddComponent<Recorder>(&journal_, "b");
    journal_.clear();

    root->SetActive(false);
    EXPECT_FALSE(b->activeInHierarchy());
    // The nodes below are off already because of the root, so this adds no callback; it leaves a
    // flag that must stop the next activation at this node.
    bare->SetActive(false);
    root->SetActive(true);
    EXPECT_FALSE(a->activeInHierarchy());
    // The root is on by now, so this switch is what brings the two leaves back.
    bare->SetActive(true);
    EXPECT_TRUE(b->activeInHierarchy());
    // Each component has one line per direction: the root's return gave r.OnEnable alone, and a
    // and b followed when the bare node was switched on, in the order they were parented.
    EXPECT_THAT(journal_, ElementsAre("r.OnDisable", "a.OnDisable", "b.OnDisable", "r.OnEnable", "a.OnEnable", "b.OnEnable"));
}

TEST_F(Lifecycle, ReparentingUnderInactiveParentDisables) {
    GameObject* off = GameObject::Create("off");
    off->SetActive(false);
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Recorder>(&journal_, "a");
    journal_.clear();
    go->transform()->SetParent(off->transform());
    // The move itself runs the callback, with no frame in between.
    EXPECT_THAT(journal_, ElementsAre("a.OnDisable"));
    // The object's own flag stayed on, so leaving the inactive parent is enough to enable it
    // again.
    go->transform()->SetParent(nullptr);
    EXPECT_THAT(journal_, ElementsAre("a.OnDisable", "a.OnEnable"));
}

TEST_F(Lifecycle, DestroyDuringUpdateStopsCallbacksAndRemovesAtFrameEnd) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    // Orders 0 and 1 put a's Update ahead of b's, so b is destroyed in the middle of the pass,
    // before its turn.
    auto* ra = a->AddComponent<Recorder>(&journal_, "a", 0);
    auto* rb = b->AddComponent<Recorder>(&journal_, "b", 1);
    // Gets both Start calls out of the way, so the next frame's journal holds just the regular
    // callbacks.
    Frame();
    journal_.clear();

    ObjectRef<Recorder> refB(rb);
    ra->onUpdate = [&] {
        Object::Destroy(b);
        EXPECT_TRUE(refB);  // still readable until the frame ends
        EXPECT_TRUE(b->destroyRequested());
    };
    Frame();
    // b has its FixedUpdate, which ran before the request, then loses Update and LateUpdate. Its
    // closing callbacks wait until a.LateUpdate is done.
    EXPECT_THAT(journal_, ElementsAre("a.FixedUpdate", "b.FixedUpdate", "a.Update", "a.LateUpdate", "b.OnDisable",
                                      "b.OnDestroy"));
    EXPECT_FALSE(refB);
    EXPECT_EQ(GameObject::Find("b"), nullptr);
}

TEST_F(Lifecycle, DestroyedTreeDisablesAllThenDestroysParentsFirst) {
    GameObject* p = GameObject::Create("p");
    GameObject* c = GameObject::Create("c");
    c->transform()->SetParent(p->transform());
    p->AddComponent<Recorder>(&journal_, "p");
    c->AddComponent<Recorder>(&journal_, "c");
    // Never active: removed without OnDestroy.
    GameObject* dormant = GameObject::Create("d");
    // Switched off before the component is added, so its Awake does not run; that is why no "d"
    // line may appear below.
    dormant->SetActive(false);
    dormant->transform()->SetParent(c->transform());
    dormant->AddComponent<Recorder>(&journal_, "d");
    journal_.clear();

    ObjectRef<GameObject> refC(c);
    Object::DestroyImmediate(p);
    // The removal takes two passes over the tree, each parent first: every OnDisable is done
    // before the first OnDestroy, so an OnDestroy finds the whole tree disabled already.
    EXPECT_THAT(journal_, ElementsAre("p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"));
    EXPECT_FALSE(refC);
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 0);
}

TEST_F(Lifecycle, DestroyOneComponentKeepsTheObject) {
    GameObject* go = GameObject::Create("a");
    auto* r1 = go->AddComponent<Recorder>(&journal_, "r1");
    go->AddComponent<Recorder>(&journal_, "r2");
    Frame();
    journal_.clear();
    Object::Destroy(r1);
    // The lookup returns the first match, so the component marked for removal still hides its
    // neighbour.
    EXPECT_EQ(go->GetComponent<Recorder>(), r1);  // until the frame ends
    Frame();
    // The marked component gets no update in its last frame, though it stays attached until the
    // end of it.
    EXPECT_THAT(journal_, ElementsAre("r2.FixedUpdate", "r2.Update", "r2.LateUpdate", "r1.OnDisable", "r1.OnDestroy"));
    ASSERT_EQ(go->GetComponents<Recorder>().size(), 1u);
    // r1 is freed by now; the pointer is compared, not followed.
    EXPECT_NE(go->GetComponent<Recorder>(), r1);
}

TEST_F(Lifecycle, ComponentAddedDuringUpdateStartsBeforeItsFirstCallback) {
    GameObject* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>(&journal_, "a");
    Frame();
    journal_.clear();
    bool added = false;
    r->onUpdate = [&] {
        // Without this guard each later Update would add one more component and the second frame's
        // list would not hold.
        if (added) return;
        added = true;
        go->AddComponent<Recorder>(&journal_, "n");
    };
    Frame();
    // The newcomer wakes inside the callback and starts before the LateUpdate pass. It has no
    // Update in this frame, because it joined while that pass was under way.
    EXPECT_THAT(journal_, ElementsAre("a.FixedUpdate", "a.Update", "n.Awake", "n.OnEnable", "n.Start", "a.LateUpdate",
                                      "n.LateUpdate"));
    journal_.clear();
    Frame();
    EXPECT_THAT(journal_, ElementsAre("a.FixedUpdate", "n.FixedUpdate", "a.Update", "n.Update", "a.LateUpdate",
                                      "n.LateUpdate"));
}

TEST_F(Lifecycle, ExecutionOrderThenCreationOrder) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Recorder>(&journal_, "late", 10);
    go->AddComponent<Recorder>(&journal_, "first", -5);
    go->AddComponent<Recorder>(&journal_, "mid1");
    go->AddComponent<Recorder>(&journal_, "mid2");
    Frame();
    journal_.clear();
    Frame();
    std::vector<std::string> updates;
    for (auto& j : journal_)
        if (j.ends_with(".Update")) updates.push_back(j);
    // Lower numbers run first: -5, then the two added without a number in the order they were
    // created, then 10.
    EXPECT_THAT(updates, ElementsAre("first.Update", "mid1.Update", "mid2.Update", "late.Update"));
}

// Components that join later, and one that waits disabled, run in the same
// order as if the whole list had been sorted at once.
TEST_F(Lifecycle, LaterComponentsJoinTheOrderAndWaitingOnesStartWhenEnabled) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Recorder>(&journal_, "a10", 10);
    go->AddComponent<Recorder>(&journal_, "a0", 0);
    // Runs a frame so that the first two are already in order; the ones added next have to be
    // merged into an existing list.
    Frame();
    go->AddComponent<Recorder>(&journal_, "b5", 5);
    go->AddComponent<Recorder>(&journal_, "bm1", -1);
    // Created after a0 and before d0, all with order 0. That place must be kept although it starts
    // several frames later.
    auto* waiting = go->AddComponent<Recorder>(&journal_, "c0", 0);
    waiting->SetEnabled(false);
    go->AddComponent<Recorder>(&journal_, "d0", 0);
    auto pick = [&](const char* suffix) {
        std::vector<std::string> out;
        for (auto& j : journal_)
            if (j.ends_with(suffix)) out.push_back(j);
        // Emptying the journal also drops the Update lines of the frame just checked for Start,
        // which is why a further frame runs before each check on Update.
        journal_.clear();
        return out;
    };
    journal_.clear();
    Frame();
    // The waiting c0 is missing, and the others start by order, -1, 0, 5, not in the order they
    // were added.
    EXPECT_THAT(pick(".Start"), ElementsAre("bm1.Start", "d0.Start", "b5.Start"));
    Frame();
    EXPECT_THAT(pick(".Update"), ElementsAre("bm1.Update", "a0.Update", "d0.Update", "b5.Update", "a10.Update"));
    waiting->SetEnabled(true);
    Frame();
    EXPECT_THAT(pick(".Start"), ElementsAre("c0.Start"));
    Frame();
    // By order number this reads -1, 0, 0, 0, 5, 10. Among the zeros c0 takes its place by
    // creation, not by when it was enabled.
    EXPECT_THAT(pick(".Update"),
                ElementsAre("bm1.Update", "a0.Update", "c0.Update", "d0.Update", "b5.Update", "a10.Update"));
}

TEST_F(Lifecycle, ThrowingCallbacksAreLoggedAndTheFrameGoesOn) {
    GameObject* go = GameObject::Create("boom");
    auto* bad = go->AddComponent<Recorder>(&journal_, "bad");
    auto* good = go->AddComponent<Recorder>(&journal_, "good");
    (void)good;
    bad->onUpdate = [] { throw std::runtime_error("update failed"); };
    // An int carries no message, so the log line for it ends in "unknown exception", while the
    // runtime_error above is logged with its own text.
    bad->onStart = [] { throw 42; };
    Frame();
    // A throw costs its component nothing but the rest of that one call: bad still gets its later
    // callbacks, and good gets all of its own.
    EXPECT_THAT(journal_, ElementsAre("bad.Awake", "bad.OnEnable", "good.Awake", "good.OnEnable", "bad.Start",
                                      "good.Start", "bad.FixedUpdate", "good.FixedUpdate", "bad.Update", "good.Update",
                                      "bad.LateUpdate", "good.LateUpdate"));
    EXPECT_EQ(log_.Count(LogType::Exception), 2u);
    EXPECT_TRUE(log_.Contains("Update on 'boom': update failed"));
    EXPECT_TRUE(log_.Contains("Recorder.Start on 'boom': unknown exception"));
}

// A deactivation callback frees a later component or a child: the freed one
// hears only its own removal, the rest of the walk goes on.
TEST_F(Lifecycle, DeactivationWalkSkipsWhatACallbackFreed) {
    // Each case names what a's OnDisable frees, b on the same object or the child c1, and the full
    // journal to expect.
    struct Case {
        bool freeSibling;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {true, {"a.OnDisable", "b.OnDisable", "b.OnDestroy", "c1.OnDisable", "c2.OnDisable"}},
        {false, {"a.OnDisable", "c1.OnDisable", "c1.OnDestroy", "b.OnDisable", "c2.OnDisable"}},
    };
    for (const Case& k : cases) {
        GameObject* p = GameObject::Create("p");
        auto* a = p->AddComponent<Recorder>(&journal_, "a");
        auto* b = p->AddComponent<Recorder>(&journal_, "b");
        GameObject* c1 = GameObject::Create("c1");
        c1->AddComponent<Recorder>(&journal_, "c1");
        c1->transform()->SetParent(p->transform(), false);
        GameObject* c2 = GameObject::Create("c2");
        c2->AddComponent<Recorder>(&journal_, "c2");
        c2->transform()->SetParent(p->transform(), false);
        // The hook runs while p is still being switched off, so the object freed is one the walk
        // has yet to reach. It reports OnDisable and OnDestroy from its own removal, right after
        // "a.OnDisable", and the walk must not call it again.
        if (k.freeSibling)
            a->onDisable = [b] { Object::DestroyImmediate(b); };
        else
            a->onDisable = [c1] { Object::DestroyImmediate(c1); };
        // Also drops the lines the previous case left when its objects were destroyed.
        journal_.clear();
        p->SetActive(false);
        EXPECT_EQ(journal_, k.expected) << (k.freeSibling ? "sibling" : "child");
        // The hook holds a pointer to something already freed, so it is dropped before p is torn
        // down.
        a->onDisable = nullptr;
        Object::DestroyImmediate(p);
    }
}

// A free inside a walk nested in another (a callback turning another object
// off) is skipped by the outer walk too; a component added meanwhile hears
// its own Awake/OnEnable once.
TEST_F(Lifecycle, ANestedWalkFreesAComponentTheOuterWalkHasYetToReach) {
    GameObject* p = GameObject::Create("p");
    auto* a = p->AddComponent<Recorder>(&journal_, "a");
    auto* b = p->AddComponent<Recorder>(&journal_, "b");
    p->AddComponent<Recorder>(&journal_, "c");
    GameObject* q = GameObject::Create("q");
    auto* qc = q->AddComponent<Recorder>(&journal_, "q");
    // Chain of calls: p's walk reaches a, whose hook starts a second walk on q, whose hook frees
    // b. When control is back in p's walk, b is gone and c comes next.
    a->onDisable = [q] { q->SetActive(false); };
    qc->onDisable = [b] { Object::DestroyImmediate(b); };
    journal_.clear();
    p->SetActive(false);
    EXPECT_THAT(journal_, ElementsAre("a.OnDisable", "q.OnDisable", "b.OnDisable", "b.OnDestroy", "c.OnDisable"));

    a->onDisable = nullptr;
    // p is already active when this runs, so d wakes and enables inside AddComponent. The walk
    // then goes on to c and must not enable d a second time.
    a->onEnable = [p, this] { p->AddComponent<Recorder>(&journal_, "d"); };
    journal_.clear();
    p->SetActive(true);
    EXPECT_THAT(journal_, ElementsAre("a.OnEnable", "d.Awake", "d.OnEnable", "c.OnEnable"));
    a->onEnable = nullptr;
    Object::DestroyImmediate(p);
    Object::DestroyImmediate(q);
}

// Throws after freeing its object, or after freeing only its neighbour.
class FreeAndThrow : public Component {
public:
    explicit FreeAndThrow(bool self) : self_(self) {}
    // Must be set before the first Update when self_ is false, since that branch destroys it.
    Component* neighbour = nullptr;

protected:
    void Update() override {
        if (self_)
            DestroyImmediate(gameObject());
        else
            DestroyImmediate(neighbour);
        // Reads no member: when self_ is true the component went with its object in the call
        // above.
        throw std::runtime_error("freed");
    }

private:
    bool self_;
};

TEST_F(Lifecycle, AThrowingCallbackIsNamedOnlyWhileItsComponentLives) {
    GameObject* gone = GameObject::Create("gone");
    gone->AddComponent<FreeAndThrow>(true);
    GameObject* kept = GameObject::Create("kept");
    auto* thrower = kept->AddComponent<FreeAndThrow>(false);
    thrower->neighbour = kept->AddComponent<Recorder>(&journal_, "n");
    Frame();
    // One exception from each object; freeing the thrower must not lose its log line.
    EXPECT_EQ(log_.Count(LogType::Exception), 2u);
    // This can match just the line of the freed thrower. The other has " on 'kept'" between
    // "Update" and the colon.
    EXPECT_TRUE(log_.Contains("Update: freed"));
    EXPECT_FALSE(log_.Contains("on 'gone'"));
    EXPECT_TRUE(log_.Contains("Update on 'kept': freed"));
    EXPECT_EQ(GameObject::Find("gone"), nullptr);
}

// Removes itself mid-callback; the engine must not touch it afterwards.
class SelfRemover : public Component {
public:
    // The counter belongs to the caller, so it can still be read once the component is gone.
    explicit SelfRemover(int* updates) : updates_(updates) {}

protected:
    void Update() override {
        // Counts before the removal, as updates_ may not be read after it.
        ++*updates_;
        DestroyImmediate(gameObject());
    }

private:
    int* updates_;
};

TEST_F(Lifecycle, DestroyImmediateOfOwnObjectInsideUpdateIsSafe) {
    int updates = 0;
    GameObject* go = GameObject::Create("self");
    go->AddComponent<SelfRemover>(&updates);
    // Order 1 places this one behind the component that removes itself, so its updates show that
    // the pass goes on beyond the freed entry.
    GameObject::Create("other")->AddComponent<Recorder>(&journal_, "o", 1);
    Frame();
    // The second frame would raise the count to 2 if the freed component were still on the list.
    Frame();
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(GameObject::Find("self"), nullptr);
    EXPECT_EQ(std::count(journal_.begin(), journal_.end(), "o.Update"), 2);
}

TEST_F(Lifecycle, DestroyInsideOnDestroyIsAlsoRemovedThisFrame) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    auto* ra = a->AddComponent<Recorder>(&journal_, "a");
    b->AddComponent<Recorder>(&journal_, "b");
    // Runs while the frame is already carrying out removals, so this request arrives late and must
    // still be taken up in the same round.
    ra->onDestroy = [&] { Object::Destroy(b); };
    Frame();
    journal_.clear();
    Object::Destroy(a);
    Frame();
    EXPECT_EQ(GameObject::Find("b"), nullptr);
    // Both removals count towards this one frame; a value of 1 would mean b had been left for the
    // next.
    EXPECT_EQ(FrameDriver::lastFrame().removed, 2);
}

TEST_F(Lifecycle, OnDestroyRemovingAnAncestorImmediatelyIsSafe) {
    GameObject* p = GameObject::Create("p");
    GameObject* c = GameObject::Create("c");
    c->transform()->SetParent(p->transform());
    auto* rc = c->AddComponent<Recorder>(&journal_, "c");
    p->AddComponent<Recorder>(&journal_, "p");
    // Frees the parent while the child's own removal is still in progress, so the inner call meets
    // a child that is already on its way out.
    rc->onDestroy = [p] { Object::DestroyImmediate(p); };
    journal_.clear();
    Object::DestroyImmediate(c);
    // The child finishes first and is not visited again when its parent's tree is removed, so each
    // callback appears once.
    EXPECT_THAT(journal_, ElementsAre("c.OnDisable", "c.OnDestroy", "p.OnDisable", "p.OnDestroy"));
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 0);
}

// Components that replace only one of OnEnable/OnDisable, or neither, on the
// same objects as others: each switch runs exactly the callbacks replaced.
class Journaled : public Component {
public:
    // Overrides no callback itself, so each class below decides alone which lines can reach the
    // journal.
    Journaled(std::vector<std::string>* journal, std::string label) : journal_(journal), label_(std::move(label)) {}

protected:
    void log(const char* what) { journal_->push_back(label_ + "." + what); }
    std::vector<std::string>* journal_;
    std::string label_;
};
class EnableOnly : public Journaled {
public:
    using Journaled::Journaled;

protected:
    void OnEnable() override { log("OnEnable"); }
    void Start() override { log("Start"); }
};
// Declares no callback of its own; the inherited OnEnable must still count as replaced, so looking
// at the most derived class alone would miss it.
class InheritedEnable : public EnableOnly {
public:
    using EnableOnly::EnableOnly;
};
class DisableOnly : public Journaled {
public:
    using Journaled::Journaled;

protected:
    void OnDisable() override { log("OnDisable"); }
};
// Replaces neither switch callback, so turning it on or off leaves no line. Its state shows
// through Start, Update and isActiveAndEnabled.
class Plain : public Journaled {
public:
    using Journaled::Journaled;

protected:
    void Start() override { log("Start"); }
    void Update() override { log("Update"); }
};

TEST_F(Lifecycle, SwitchesRunOnlyTheCallbacksAComponentReplaces) {
    GameObject* p = GameObject::Create("p");
    GameObject* q = GameObject::Create("q");
    GameObject* r = GameObject::Create("r");
    q->transform()->SetParent(p->transform(), false);
    r->transform()->SetParent(p->transform(), false);
    auto* p0 = p->AddComponent<Plain>(&journal_, "p0");
    p->AddComponent<EnableOnly>(&journal_, "p1");
    q->AddComponent<DisableOnly>(&journal_, "q0");
    q->AddComponent<InheritedEnable>(&journal_, "q1");
    r->AddComponent<DisableOnly>(&journal_, "r0");
    // p0, q0 and r0 are enabled as well, but have no OnEnable to report.
    EXPECT_THAT(journal_, ElementsAre("p1.OnEnable", "q1.OnEnable"));
    journal_.clear();

    // r is switched off before its Start; it starts once it is back on.
    r->SetActive(false);
    auto* r1 = r->AddComponent<Plain>(&journal_, "r1");
    // On and off again with no frame between: r1 is awake by then but has not started.
    r->SetActive(true);
    r->SetActive(false);
    Frame();
    // r0 reports both times r went off. r1 has neither Start nor Update, and p0 is the one running
    // component with an Update.
    EXPECT_THAT(journal_, ElementsAre("r0.OnDisable", "r0.OnDisable", "p0.Start", "p1.Start", "q1.Start", "p0.Update"));
    journal_.clear();
    r->SetActive(true);
    Frame();
    // The delayed Start comes in the first frame after r is back, ahead of r1's first Update.
    EXPECT_THAT(journal_, ElementsAre("r1.Start", "p0.Update", "r1.Update"));
    journal_.clear();

    p->SetActive(false);
    EXPECT_FALSE(p0->isActiveAndEnabled());
    EXPECT_TRUE(p0->enabled());
    // Disabled while the hierarchy is off. Switching p on again must respect the new flags of p0
    // and r1, although neither has a callback to tell of the change.
    p0->SetEnabled(false);
    r1->SetEnabled(false);
    p->SetActive(true);
    EXPECT_THAT(journal_, ElementsAre("q0.OnDisable", "r0.OnDisable", "p1.OnEnable", "q1.OnEnable"));
    EXPECT_FALSE(p0->isActiveAndEnabled());
    journal_.clear();
    Frame();
    // p0 and r1 are the two components with an Update and both are disabled, so the frame leaves
    // nothing.
    EXPECT_THAT(journal_, IsEmpty());
    p0->SetEnabled(true);
    r1->SetEnabled(true);
    EXPECT_TRUE(r1->isActiveAndEnabled());
    Frame();
    // Enabling resumes the updates without a second Start.
    EXPECT_THAT(journal_, ElementsAre("p0.Update", "r1.Update"));
}

// A registry made after the world, as the content and asset layers' are.
std::map<std::string, int>& LaterRegistry() {
    // A local static is made on the first call, and statics are destroyed in the reverse order of
    // their making. At exit this map therefore goes before statics that were complete earlier.
    static std::map<std::string, int> r;
    return r;
}

// Tears itself down the way the story world's behaviour does: its own
// destructor runs its OnDestroy, which removes objects and gives an entry of
// a later registry back.
class TearsDownOnItsOwn : public Component {
public:
    // By the time a base destructor runs, this class's override can no longer be reached, so the
    // class has to make the call itself. done_ keeps it from running twice when the engine has
    // already called OnDestroy.
    ~TearsDownOnItsOwn() override {
        if (!done_) OnDestroy();
    }
    void OnDestroy() override {
        // Set before anything else, so the destructor sees the teardown as done.
        done_ = true;
        if (GameObject* c = child.get()) Object::DestroyImmediate(c);
        // Touches the map, so it must not run once the map has been destroyed; an absent key is
        // simply ignored.
        LaterRegistry().erase("held");
    }
    ObjectRef<GameObject> child;

private:
    bool done_ = false;
};

// Objects still in the world when the process exits never run their
// teardown against the world being destroyed or against statics that went
// before it.
TEST_F(Lifecycle, ObjectsLeftAtExitLeaveTheProcessCleanly) {
    // The block runs in a child process, which std::exit ends with the objects still in the world
    // and static destructors yet to run. A crash in that phase would end the child by a signal
    // instead of code 0 and fail the test. The "held" entry is the one OnDestroy would erase.
    EXPECT_EXIT(
        {
            GameObject* root = GameObject::Create("root");
            auto* c = root->AddComponent<TearsDownOnItsOwn>();
            GameObject* child = GameObject::Create("child");
            child->transform()->SetParent(root->transform(), false);
            c->child = child;
            for (int i = 0; i < 64; ++i) LaterRegistry()["entry" + std::to_string(i)] = i;
            LaterRegistry()["held"] = 1;
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace lifecycle_test
}  // namespace
}  // namespace engine::testing
