// The public headers give a plug-in no way into the host's objects: handles are
// made and opened through the host's own access header only, so a plug-in that
// compiles here does not lean on anything the real SDK lacks.
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MObject.h>

#include "api/HandleAccess.h"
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

} // namespace
