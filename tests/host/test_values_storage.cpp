// A node's values take storage only once written or dirtied: an attribute at its
// defaults has no slot, reads of it give the defaults and make none, and a matrix
// keeps its numbers out of line (the identity without any), copied by value.
#include <utility>

#include "scene/graph/PlugPath.h"
#include "scene/values/Data.h"
#include "test_graph_support.h"

namespace {

using namespace graphtest;
using dvhost::scene::Matrix4;
using dvtest::melValue;

class ValueStorage : public GraphTest {};

// Whether the node's data block holds a slot for the plug ("t.translate").
bool stored(const std::string& plug)
{
    auto& scene = dvhost::scene::Scene::instance();
    const auto dot = plug.find('.');
    auto node = scene.shared(*scene.find(plug.substr(0, dot)));
    const auto ref = dvhost::scene::resolvePlug(node, plug.substr(dot + 1));
    return std::as_const(node->data()).slot(ref) != nullptr;
}

TEST_F(ValueStorage, AttributesTakeASlotWhenWrittenOrDirtiedAndNotBefore)
{
    melValue("createNode transform -n t; createNode graphAdder -n a");
    struct Step {
        const char* mel;                  // run first ("" for none)
        std::vector<const char*> slotted; // plugs that hold a slot after it
        std::vector<const char*> bare;    // plugs that do not
    };
    const Step steps[] = {
        {"", {}, {"t.translate", "t.rotate", "t.scale", "t.visibility", "a.inA", "a.sum"}},
        // Reads give the defaults and store nothing.
        {"getAttr t.s; getAttr t.v; getAttr a.inB", {}, {"t.scale", "t.visibility", "a.inB"}},
        {"setAttr t.ty 2", {"t.translate"}, {"t.rotate", "t.scale"}},
        // A write dirties what it affects: the output holds its dirty flag from then on.
        {"setAttr a.inA 3", {"a.inA", "a.sum"}, {"a.inB"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.mel);
        if (*step.mel) melValue(step.mel);
        for (const char* plug : step.slotted) EXPECT_TRUE(stored(plug)) << plug;
        for (const char* plug : step.bare) EXPECT_FALSE(stored(plug)) << plug;
    }
    EXPECT_EQ(melValue("getAttr t.s").asFloatArray(), (std::vector<double>{1, 1, 1}));
    EXPECT_EQ(melValue("getAttr t.t").asFloatArray(), (std::vector<double>{0, 2, 0}));
    EXPECT_TRUE(melValue("getAttr t.v").asInt());
    EXPECT_FLOAT_EQ(melValue("getAttr a.sum").asFloat(), 3.0f) << "the dirty output was not computed";
    EXPECT_FLOAT_EQ(melValue("getAttr a.inB").asFloat(), 0.0f);
}

TEST(Matrix4Value, TheIdentityHoldsNothingAndCopiesAreIndependent)
{
    const Matrix4 identity;
    const double rows[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    EXPECT_TRUE(identity.isIdentity());
    EXPECT_EQ(identity, Matrix4(rows)) << "an identity with storage equals one without";
    EXPECT_EQ(identity.rows()[3][3], 1.0);

    Matrix4 withRows(rows);
    withRows.set(3, 0, 5.0);
    Matrix4 copy = withRows;
    copy.set(3, 1, 6.0);
    EXPECT_EQ(withRows.rows()[3][1], 0.0) << "a copy shares its numbers";
    EXPECT_EQ(copy.rows()[3][0], 5.0);
    EXPECT_FALSE(copy == withRows);

    Matrix4 fromIdentity;
    fromIdentity.set(0, 1, 2.0);
    EXPECT_EQ(fromIdentity.rows()[0][0], 1.0) << "the identity's other numbers are kept";
    EXPECT_EQ(fromIdentity.rows()[0][1], 2.0);

    Matrix4 target = std::move(withRows);
    EXPECT_EQ(target.rows()[3][0], 5.0);
    copy = identity;
    EXPECT_TRUE(copy.isIdentity());
}

} // namespace
