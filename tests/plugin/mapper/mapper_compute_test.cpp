// The mapper node's compute called directly, so every computation is counted
// exactly and requests the host's evaluation never makes (an input plug) can be
// shown. The nodes are the real ones, from the loaded plug-in module; the
// initializer's failure path runs on the plug-in code linked into this test.
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nodes/dravelinMapperNode.h"

#include <maya/MDataBlock.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MGlobal.h>
#include <maya/MPlug.h>
#include <maya/MPxNode.h>

namespace {

const std::array<const char*, 6> kInputs{"TranslateXin", "TranslateYin", "TranslateZin",
                                         "RotateXin",    "RotateYin",    "RotateZin"};
// Unbounded outputs in input order, then the held ones.
const std::array<const char*, 12> kOutputs{
    "TranslateX",     "TranslateY",     "TranslateZ",     "RotateX",     "RotateY",     "RotateZ",
    "TranslateX_0_1", "TranslateY_0_1", "TranslateZ_0_1", "RotateX_0_1", "RotateY_0_1", "RotateZ_0_1"};

using Outputs = std::array<float, 12>;

class MapperCompute : public testing::Test {
protected:
    // The module is unloaded after each suite: its device thread must not outlive the host.
    static void SetUpTestSuite() { ASSERT_TRUE(MGlobal::executeCommand("loadPlugin dravelinNode")); }
    static void TearDownTestSuite() { ASSERT_TRUE(MGlobal::executeCommand("unloadPlugin dravelinNode")); }

    void SetUp() override
    {
        MStatus status;
        m_object = m_node.create("dravelinMN", &status);
        ASSERT_TRUE(status);
        m_user = m_node.userNode(&status);
        ASSERT_TRUE(status);
        ASSERT_NE(m_user, nullptr);
        m_block = m_user->forceCache();
    }

    void TearDown() override
    {
        if (!m_object.isNull()) MGlobal::executeCommand("delete " + m_node.name());
    }

    void setInput(const char* name, float value)
    {
        ASSERT_TRUE(m_node.findPlug(name).setValue(value)) << name;
    }

    void setInputs(const std::array<float, 6>& values)
    {
        for (std::size_t i = 0; i < kInputs.size(); ++i) setInput(kInputs[i], values[i]);
    }

    MStatus computeFor(const char* plugName)
    {
        MStatus status;
        const MPlug plug = m_node.findPlug(plugName, &status);
        EXPECT_TRUE(status) << plugName;
        return m_user->compute(plug, m_block);
    }

    // What the data block holds, without evaluating anything.
    float stored(const char* name) { return m_block.outputValue(m_node.attribute(name)).asFloat(); }

    Outputs storedOutputs()
    {
        Outputs values{};
        for (std::size_t i = 0; i < kOutputs.size(); ++i) values[i] = stored(kOutputs[i]);
        return values;
    }

    bool isClean(const char* name) { return m_block.isClean(m_node.attribute(name)); }

    MFnDependencyNode m_node;
    MObject m_object;
    MPxNode* m_user = nullptr;
    MDataBlock m_block;
};

// The outputs after `computations` of the inputs from zero totals.
Outputs integrated(const std::array<float, 6>& inputs, int computations)
{
    Outputs values{};
    for (int n = 0; n < computations; ++n) {
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            values[i] += inputs[i];
            values[i + 6] = std::min(1.0f, std::max(-1.0f, values[i + 6] + inputs[i]));
        }
    }
    return values;
}

void expectOutputs(const Outputs& actual, const Outputs& expected)
{
    for (std::size_t i = 0; i < kOutputs.size(); ++i)
        EXPECT_FLOAT_EQ(actual[i], expected[i]) << kOutputs[i];
}

const std::array<float, 6> kDistinctInputs{0.125f, -0.25f, 0.5f, 0.375f, -0.625f, 0.75f};

// One axis through a sequence of computations: after each step the unbounded and
// the held output of the axis hold the values given.
struct Step {
    float input;
    int computations;
    float total;
    float held;
};

struct AxisCase {
    const char* name;
    const char* input;
    const char* output;
    const char* heldOutput;
    std::vector<Step> steps;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

const AxisCase kAxisCases[] = {
    {"QuarterStepsRunIntoTheHold", "TranslateXin", "TranslateX", "TranslateX_0_1",
     // the held total keeps the value it was held at, so the way back starts from 1.0
     {{0.25f, 1, 0.25f, 0.25f}, {0.25f, 4, 1.25f, 1.0f}, {-0.5f, 1, 0.75f, 0.5f}}},
    {"HeldAtMinusOne", "RotateZin", "RotateZ", "RotateZ_0_1", {{-3.0f, 1, -3.0f, -1.0f}}},
    {"BoundsAreInclusive", "TranslateZin", "TranslateZ", "TranslateZ_0_1",
     {{1.0f, 1, 1.0f, 1.0f}, {-2.0f, 1, -1.0f, -1.0f}, {0.0f, 1, -1.0f, -1.0f}}},
    // NaN fails both comparisons of the hold: the held total lands on -1.0 and
    // recovers, the unbounded one stays NaN whatever comes after.
    {"NaNStaysInTheUnboundedTotalAndHoldsAtMinusOne", "TranslateYin", "TranslateY",
     "TranslateY_0_1",
     {{kNaN, 1, kNaN, -1.0f}, {0.0f, 1, kNaN, -1.0f}, {0.5f, 1, kNaN, -0.5f}}},
};

void expectValue(float actual, float expected, const std::string& where)
{
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << where << " holds " << actual;
    else
        EXPECT_FLOAT_EQ(actual, expected) << where;
}

class MapperAxis : public MapperCompute, public testing::WithParamInterface<AxisCase> {};

TEST_P(MapperAxis, FollowsTheSteps)
{
    const AxisCase& axisCase = GetParam();
    int step = 0;
    for (const Step& s : axisCase.steps) {
        ++step;
        setInput(axisCase.input, s.input);
        for (int n = 0; n < s.computations; ++n) ASSERT_EQ(computeFor(axisCase.output), MStatus::kSuccess);
        const std::string where = "step " + std::to_string(step) + ": ";
        expectValue(stored(axisCase.output), s.total, where + axisCase.output);
        expectValue(stored(axisCase.heldOutput), s.held, where + axisCase.heldOutput);
    }
}

std::string axisCaseName(const testing::TestParamInfo<AxisCase>& param) { return param.param.name; }

INSTANTIATE_TEST_SUITE_P(Cases, MapperAxis, testing::ValuesIn(kAxisCases), axisCaseName);

// Any of the sixteen output plugs, simple or compound, computes all twelve once.
class MapperOutputRequest : public MapperCompute, public testing::WithParamInterface<const char*> {};

TEST_P(MapperOutputRequest, ComputesAllTwelveOnce)
{
    setInputs(kDistinctInputs);
    ASSERT_EQ(computeFor(GetParam()), MStatus::kSuccess);
    expectOutputs(storedOutputs(), integrated(kDistinctInputs, 1));
    for (const char* output : kOutputs) EXPECT_TRUE(isClean(output)) << output;
    for (const char* input : kInputs) EXPECT_TRUE(isClean(input)) << input;

    ASSERT_EQ(computeFor(GetParam()), MStatus::kSuccess);
    expectOutputs(storedOutputs(), integrated(kDistinctInputs, 2));
}

INSTANTIATE_TEST_SUITE_P(Plugs, MapperOutputRequest,
                         testing::Values("TranslateX", "TranslateY", "TranslateZ", "Translate", "RotateX",
                                         "RotateY", "RotateZ", "Rotate", "TranslateX_0_1",
                                         "TranslateY_0_1", "TranslateZ_0_1", "Translate_0_1",
                                         "RotateX_0_1", "RotateY_0_1", "RotateZ_0_1", "Rotate_0_1"));

// An input or input compound is not computed: the answer is kInvalidParameter and
// neither the outputs nor the totals behind them move.
class MapperInputRequest : public MapperCompute, public testing::WithParamInterface<const char*> {};

TEST_P(MapperInputRequest, IsRefusedAndChangesNothing)
{
    setInputs(kDistinctInputs);
    ASSERT_EQ(computeFor("TranslateX"), MStatus::kSuccess);
    const Outputs before = storedOutputs();

    EXPECT_EQ(computeFor(GetParam()), MStatus::kInvalidParameter);
    expectOutputs(storedOutputs(), before);

    ASSERT_EQ(computeFor("TranslateX"), MStatus::kSuccess);
    expectOutputs(storedOutputs(), integrated(kDistinctInputs, 2));
}

INSTANTIATE_TEST_SUITE_P(Plugs, MapperInputRequest,
                         testing::Values("TranslateXin", "TranslateYin", "TranslateZin", "Translate_in",
                                         "RotateXin", "RotateYin", "RotateZin", "Rotate_in"));

// Outside a type's registration the host refuses every addition: the initializer
// reports the first one with its operation's name and stops there.
TEST(MapperInitialize, StopsAtTheFirstFailedAddition)
{
    testing::internal::CaptureStderr();
    const MStatus status = dravelinMapperNode::initialize();
    const std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, MStatus::kFailure);

    const std::string line = "addAttribute: " + std::string(status.errorString().asChar()) + "\n";
    const std::size_t at = reported.find(line);
    ASSERT_NE(at, std::string::npos) << reported;
    EXPECT_EQ(reported.find(line, at + 1), std::string::npos) << reported;
    EXPECT_EQ(reported.find("attributeAffects()"), std::string::npos) << reported;
}

} // namespace
