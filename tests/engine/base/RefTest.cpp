// Reference counting: what each RefPtr operation does to the count, and when an object is deleted.
#include "engine/base/Ref.h"

#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

namespace glimbo {
namespace {

struct Counted : Ref {
    explicit Counted(int* deletions) : deletions_(deletions) {}
    ~Counted() override { ++*deletions_; }
    int* deletions_;
};

struct Derived : Counted {
    using Counted::Counted;
};

class RefTest : public ::testing::Test {
protected:
    int deletions = 0;
    Counted* fresh() { return new Counted(&deletions); }
};

TEST_F(RefTest, NewObjectStartsAtZeroAndTheFirstHolderTakesItToOne) {
    Counted* raw = fresh();
    EXPECT_EQ(raw->referenceCount(), 0);
    {
        RefPtr<Counted> first(raw);
        EXPECT_EQ(raw->referenceCount(), 1);
        RefPtr<Counted> second = first;
        EXPECT_EQ(raw->referenceCount(), 2);
    }
    EXPECT_EQ(deletions, 1);
}

TEST_F(RefTest, MoveTransfersWithoutTouchingTheCount) {
    RefPtr<Counted> a = makeRef<Counted>(&deletions);
    Counted* raw = a.get();
    RefPtr<Counted> b = std::move(a);
    EXPECT_EQ(a.get(), nullptr);
    EXPECT_EQ(raw->referenceCount(), 1);
    RefPtr<Counted> c;
    c = std::move(b);
    EXPECT_EQ(b.get(), nullptr);
    EXPECT_EQ(raw->referenceCount(), 1);
    EXPECT_EQ(deletions, 0);
    c.reset();
    EXPECT_EQ(deletions, 1);
}

TEST_F(RefTest, AssignmentReleasesTheOldObject) {
    RefPtr<Counted> a = makeRef<Counted>(&deletions);
    RefPtr<Counted> b = makeRef<Counted>(&deletions);
    Counted* second = b.get();
    a = b;
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(second->referenceCount(), 2);
    a = fresh(); // from a raw pointer
    EXPECT_EQ(second->referenceCount(), 1);
    EXPECT_EQ(a->referenceCount(), 1);
    a = nullptr;
    EXPECT_EQ(deletions, 2);
}

TEST_F(RefTest, SelfAssignmentKeepsTheObject) {
    RefPtr<Counted> a = makeRef<Counted>(&deletions);
    Counted* raw = a.get();
    RefPtr<Counted>& alias = a;
    a = alias;
    EXPECT_EQ(a.get(), raw);
    EXPECT_EQ(raw->referenceCount(), 1);
    a = std::move(alias);
    EXPECT_EQ(a.get(), raw);
    EXPECT_EQ(raw->referenceCount(), 1);
    a = raw; // the same raw pointer as held
    EXPECT_EQ(raw->referenceCount(), 1);
    EXPECT_EQ(deletions, 0);
}

TEST_F(RefTest, ConversionToABaseSharesTheCount) {
    RefPtr<Derived> derived = makeRef<Derived>(&deletions);
    RefPtr<Counted> base = derived;
    EXPECT_EQ(base->referenceCount(), 2);
    derived.reset();
    EXPECT_EQ(deletions, 0);
    base.reset();
    EXPECT_EQ(deletions, 1);
}

// `Node* n = Node::create();` would keep a pointer to a node deleted at the end of the line: only a
// RefPtr that lives on gives out its raw pointer, and what takes a node takes a temporary RefPtr too.
static_assert(!std::is_convertible_v<RefPtr<Node>&&, Node*>);
static_assert(std::is_convertible_v<RefPtr<Node>&, Node*>);
static_assert(std::is_convertible_v<const RefPtr<Node>&, Node*>);

TEST_F(RefTest, RemovedChildLivesWhileARefPtrHoldsIt) {
    struct Watched : Node {
        explicit Watched(int* deletions) : deletions_(deletions) {}
        ~Watched() override { ++*deletions_; }
        int* deletions_;
    };
    RefPtr<Node> parent = Node::create();
    RefPtr<Node> kept(new Watched(&deletions));
    parent->addChild(kept);
    parent->addChild(RefPtr<Node>(new Watched(&deletions)));
    parent->removeAllChildren();
    EXPECT_EQ(deletions, 1) << "the unheld child goes with its removal";
    EXPECT_EQ(kept->referenceCount(), 1);
    parent.reset();
    EXPECT_EQ(deletions, 1);
    kept.reset();
    EXPECT_EQ(deletions, 2);
}

} // namespace
} // namespace glimbo
