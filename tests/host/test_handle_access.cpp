// The public headers give a plug-in no way into the host's objects: handles are
// made and opened through the host's own access header only, so a plug-in that
// compiles here does not lean on anything the real SDK lacks.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <type_traits>
#include <vector>

#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MFnAttribute.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MItDag.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>

#include "api/HandleAccess.h"
#include "scene/nodes/Node.h"
#include "scene/values/DataObjects.h"

namespace {

template <class T>
concept opensItsObject = requires(const T& handle) { handle.impl(); };

static_assert(!opensItsObject<MObject>, "MObject must not hand out the host's object");
static_assert(!std::is_constructible_v<MObject, std::shared_ptr<dvhost::Object>>,
              "only the host makes handles from its objects");
static_assert(!std::is_constructible_v<MDataBlock, std::shared_ptr<dvhost::Object>>,
              "only the host makes a node's data block");
static_assert(!std::is_constructible_v<MDataHandle, std::shared_ptr<dvhost::Object>, const dvhost::scene::Attribute*,
                                       dvhost::scene::DataSlot*>,
              "only the host makes handles on data block slots");
static_assert(!std::is_constructible_v<MPlug, MObject, MObject, std::vector<unsigned>>,
              "only the host makes plugs from element indices");

template <class T>
concept showsItsIndices = requires(const T& plug) { plug.indices(); };
static_assert(!showsItsIndices<MPlug>, "a plug's element indices are the host's");

template <class T>
concept startsAtAHostNode = requires(T& it, std::shared_ptr<dvhost::scene::Node> root) {
    it.start(root, T::kDepthFirst, MFn::kInvalid);
};
static_assert(!startsAtAHostNode<MItDag>, "a walk starts from a handle or a path, never a host node");

// A plug-in may derive from a function set; what the derived class reaches must
// be the SDK's too, so the host's objects are not behind a protected member either.
template <class FunctionSet>
struct PluginFunctionSet : FunctionSet {
    template <class Self = PluginFunctionSet>
    static constexpr bool reachesHostNode() { return requires(const Self& fn) { fn.node(); }; }
    template <class Self = PluginFunctionSet>
    static constexpr bool reachesHostAttribute() { return requires(const Self& fn) { fn.attribute(); }; }
};
static_assert(!PluginFunctionSet<MFnDependencyNode>::reachesHostNode(), "the attached node is the host's");
static_assert(!PluginFunctionSet<MFnAttribute>::reachesHostAttribute(), "the attached attribute is the host's");

TEST(HandleAccess, AHandleOpensToTheObjectItWasMadeFrom)
{
    auto data = std::make_shared<dvhost::scene::StringData>("text");
    const MObject handle = dvhost::handleOf(data);
    EXPECT_FALSE(handle.isNull());
    EXPECT_EQ(dvhost::objectOf(handle), data);
    EXPECT_EQ(handle, dvhost::handleOf(data)) << "two handles to one object are equal";
    EXPECT_EQ(dvhost::objectOf(MObject()), nullptr) << "the null object refers to nothing";
    EXPECT_TRUE(dvhost::handleOf(nullptr).isNull());
}

// Handles count themselves: the object lives while any handle to it does, however
// they were copied, moved or assigned (to themselves too), and goes with the last.
TEST(HandleAccess, AnObjectLivesUntilItsLastHandleGoes)
{
    std::weak_ptr<dvhost::Object> watched;
    MObject first;
    {
        auto data = std::make_shared<dvhost::scene::StringData>("text");
        watched = data;
        first = dvhost::handleOf(data);
    }
    EXPECT_FALSE(watched.expired()) << "the handle alone holds it";

    MObject second = first;
    first = MObject();
    MObject& alias = second;
    second = alias; // the only handle, assigned to itself
    second = std::move(alias);
    EXPECT_FALSE(watched.expired()) << "the copy holds it";
    EXPECT_EQ(dvhost::objectOf(second), watched.lock());

    MObject third = std::move(second);
    EXPECT_TRUE(second.isNull()); // NOLINT(bugprone-use-after-move): a moved-from handle is the null object
    std::vector<MObject> many(4, third);
    third = MObject::kNullObj;
    EXPECT_FALSE(watched.expired()) << "copies in a container hold it";
    many.resize(1);
    EXPECT_FALSE(watched.expired());
    EXPECT_EQ(dvhost::objectOf(many[0]), watched.lock());
    many.clear();
    EXPECT_TRUE(watched.expired()) << "the last handle gone, the object goes";
}

// A copy of an object is another object: handles to the one do not count for the other.
TEST(HandleAccess, ACopiedObjectHasHandlesOfItsOwn)
{
    auto original = std::make_shared<dvhost::scene::StringData>("text");
    std::weak_ptr<dvhost::Object> watchedOriginal = original;
    MObject toOriginal = dvhost::handleOf(original);
    original.reset();

    auto copy = std::make_shared<dvhost::scene::StringData>(
        *static_cast<const dvhost::scene::StringData*>(dvhost::objectOf(toOriginal).get()));
    std::weak_ptr<dvhost::Object> watchedCopy = copy;
    MObject toCopy = dvhost::handleOf(copy);
    copy.reset();
    EXPECT_FALSE(watchedCopy.expired()) << "its handle holds the copy";
    EXPECT_NE(toCopy, toOriginal);
    toCopy = MObject();
    EXPECT_TRUE(watchedCopy.expired()) << "its one handle gone, the copy goes";
    EXPECT_FALSE(watchedOriginal.expired()) << "the original keeps its handle";
    toOriginal = MObject();
    EXPECT_TRUE(watchedOriginal.expired());
}

#ifndef NDEBUG
// A handle counts itself without atomics, so it is the main thread's: a build
// with assertions stops at a copy or a drop on another thread, which a release
// build would let race. The thread that first asks is the main one.
TEST(HandleAccessDeathTest, AHandleCountedOnAnotherThreadStopsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto onAnotherThread = [](auto&& use) {
        const MObject handle = dvhost::handleOf(std::make_shared<dvhost::scene::StringData>("text"));
        std::thread([&] { use(handle); }).join();
    };
    const char* message = "copied or dropped on a thread other than the main thread";
    EXPECT_DEATH(onAnotherThread([](const MObject& handle) { const MObject copy = handle; }), message);
    EXPECT_DEATH(onAnotherThread([](const MObject& handle) {
                     MObject assigned;
                     assigned = handle;
                 }),
                 message);
    // Referring to the main thread's handle is not counting it.
    onAnotherThread([](const MObject& handle) { EXPECT_FALSE(handle.isNull()); });
}
#endif

} // namespace
