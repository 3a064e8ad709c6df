// The remembered cross-cast gives what dynamic_cast gives, for classes that
// hold the interface at different places, that lack it, and when many
// classes share the cache's slots.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "match3/core/class_cast.h"

namespace Core {
namespace {
namespace class_cast_test {

struct Base {
    virtual ~Base() = default;
    int b = 1;
};
struct Face {
    virtual ~Face() = default;
    int f = 2;
};
struct Other {
    virtual ~Other() = default;
    double o = 3;
};
struct Plain : Base {};
struct Front : Base, Face {};
struct Back : Base, Other, Face {};
struct Deeper : Back {
    int d = 4;
};
template <int N>
struct Many : Base, Other {
    char pad[N + 1] = {};
};
template <int N>
struct ManyWithFace : Base, Other, Face {
    char pad[N + 1] = {};
};

template <int... N>
void AddMany(std::vector<std::unique_ptr<Base>>& out, std::integer_sequence<int, N...>) {
    (out.push_back(std::make_unique<Many<N>>()), ...);
    (out.push_back(std::make_unique<ManyWithFace<N>>()), ...);
}

TEST(ClassCast, GivesWhatDynamicCastGives) {
    std::vector<std::unique_ptr<Base>> objects;
    objects.push_back(std::make_unique<Plain>());
    objects.push_back(std::make_unique<Front>());
    objects.push_back(std::make_unique<Back>());
    objects.push_back(std::make_unique<Deeper>());
    AddMany(objects, std::make_integer_sequence<int, 80>{});  // more classes than the cache has slots
    Base* none = nullptr;
    EXPECT_EQ(ClassCast<Face>(none), nullptr);
    for (int round = 0; round < 3; ++round)
        for (const auto& o : objects) {
            Face* expected = dynamic_cast<Face*>(o.get());
            const Base& object = *o;
            ASSERT_EQ(ClassCast<Face>(o.get()), expected) << typeid(object).name() << " round " << round;
            if (expected != nullptr) {
                EXPECT_EQ(ClassCast<Face>(o.get())->f, 2);
            }
        }
}

}  // namespace class_cast_test
}  // namespace
}  // namespace Core
