// Resolving a map's action names against the caller's action table.

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>

#include "core/BindingMap.h"
#include "core/Log.h"

namespace quelmar {
namespace {

// The constructor passes this as the handler's user pointer, so the object has to stay at one
// address for as long as it lives. The destructor clears the handler so that no later message
// reaches a destroyed object. It sets no handler rather than putting an earlier one back, so two
// of these must not overlap in one test.
class Warnings {
public:
    Warnings() { setMessageHandler(&Warnings::take, this); }
    ~Warnings() { setMessageHandler(nullptr, nullptr); }
    std::vector<std::string> texts;

private:
    // Static because the handler is a plain function; the object comes back through the user
    // pointer. Other message levels are dropped, so the size of texts is a count of warnings
    // alone.
    static void take(int32_t level, const char* text, void* user)
    {
        if (level == QM_MESSAGE_WARNING)
            static_cast<Warnings*>(user)->texts.emplace_back(text);
    }
};

// Keeps the pairs in the order given and checks nothing, so a test can pass names that no table
// row has.
BindingMapSettings map(std::vector<std::pair<int32_t, std::string>> bindings)
{
    BindingMapSettings m;
    m.name = "stager_binding_map";
    for (auto& [button, action] : bindings)
        m.bindings.push_back({button, action, 0});
    return m;
}

// The table reaches resolveBindings as a bare pointer without a length, so its end must be found
// from the rows. At least one row with a null name has to stay behind the used ones.
std::vector<qm_action> builtinRows()
{
    std::vector<qm_action> t = {{"3DMODE", 1, 1}, {"LOCK", 2, 1},   {"COMP3D", 3, 1},
                                {"VPTOGGLE", 4, 1}, {"CAMERA", 5, 1}, {"VSSMode", 6, 1}};
    // Six named rows grow to 17, which leaves rows 6 to 16 empty. Row 6 is the first free one,
    // where the tests put their user actions.
    t.resize(17, qm_action{nullptr, 0, 0});
    return t;
}

TEST(BindingMap, BuiltinRowsGiveTheirIds)
{
    Warnings w;
    const qm_binding_map_impl m =
        resolveBindings(map({{1, "3DMODE"}, {2, "LOCK"}, {5, "CAMERA"}, {6, "VSSMode"}}), builtinRows().data());
    EXPECT_EQ(m.actionFor(1), 1);
    EXPECT_EQ(m.actionFor(2), 2);
    EXPECT_EQ(m.actionFor(5), 5);
    EXPECT_EQ(m.actionFor(6), 6);
    EXPECT_EQ(m.actionFor(3), std::nullopt) << "unbound buttons report nothing";
    EXPECT_EQ(m.actionFor(0), std::nullopt);
    EXPECT_TRUE(w.texts.empty());
}

// Button 9 takes "3DMODE" and reports 1: the id comes from the matching row and not from the
// button number.
TEST(BindingMap, UserRowsAreFoundOnlyBeforeTheTerminatingRow)
{
    std::vector<qm_action> table = builtinRows();
    table[6] = {"spin", 7, 1};
    // Past the empty row 7: not part of the table.
    table[8] = {"hidden", 9, 1};
    Warnings w;
    const qm_binding_map_impl m = resolveBindings(map({{7, "spin"}, {8, "hidden"}, {9, "3DMODE"}}), table.data());
    EXPECT_EQ(m.actionFor(7), 7);
    EXPECT_EQ(m.actionFor(8), std::nullopt);
    EXPECT_EQ(m.actionFor(9), 1) << "a button may be bound to any action";
    ASSERT_EQ(w.texts.size(), 1u);
    EXPECT_NE(w.texts[0].find("binding map \"stager_binding_map\": button 8: action \"hidden\" is not in the "
                              "action table"),
              std::string::npos)
        << w.texts[0];
}

TEST(BindingMap, WithoutUserRowsAUserActionIsSkippedWithAWarning)
{
    Warnings w;
    const qm_binding_map_impl m = resolveBindings(map({{1, "3DMODE"}, {7, "spin"}}), builtinRows().data());
    EXPECT_EQ(m.actionFor(1), 1);
    EXPECT_EQ(m.actionFor(7), std::nullopt);
    EXPECT_EQ(w.texts.size(), 1u);
}

// The set belongs to the caller and outlives each call, which is how a second reading knows what
// was reported. An entry stands for button and name together: "tilt" on button 8 is silent the
// second time, while "tilt" on button 9 warns again.
TEST(BindingMap, AnUnboundBindingIsReportedOnceAcrossReadings)
{
    std::set<std::string> reported;
    Warnings w;
    std::vector<qm_action> table = builtinRows();
    resolveBindings(map({{7, "spin"}, {8, "tilt"}}), table.data(), &reported);
    EXPECT_EQ(w.texts.size(), 2u) << "both unbound names are reported the first time";
    table[6] = {"spin", 7, 1};
    const qm_binding_map_impl m = resolveBindings(map({{7, "spin"}, {8, "tilt"}}), table.data(), &reported);
    EXPECT_EQ(m.actionFor(7), 7);
    EXPECT_EQ(w.texts.size(), 2u) << "tilt was reported already";
    resolveBindings(map({{9, "tilt"}}), table.data(), &reported);
    ASSERT_EQ(w.texts.size(), 3u) << "another button bound to the name is another binding";
    EXPECT_NE(w.texts[2].find("button 9"), std::string::npos) << w.texts[2];
}

// A row with a name but 0 in its last field is passed over, and the search goes on behind it,
// unlike at a row with a null name. So "spare" misses row 7 and gets 9 from row 8, and "LOCK" gets
// 2 from row 1 before row 6 is looked at.
TEST(BindingMap, FirstMatchingRowWinsAndFreeRowsAreSkipped)
{
    std::vector<qm_action> table = builtinRows();
    table[6] = {"LOCK", 7, 1}; // a user action of a built-in's name
    table[7] = {"spare", 8, 0}; // a free row keeps its old name
    table[8] = {"spare", 9, 1};
    const qm_binding_map_impl m = resolveBindings(map({{2, "LOCK"}, {3, "spare"}}), table.data());
    EXPECT_EQ(m.actionFor(2), 2);
    EXPECT_EQ(m.actionFor(3), 9);
}

// "Spin" stands before "spin", so a comparison that ignored case would give button 1 the id 7
// instead of 8, and "lock" would find the built-in "LOCK".
TEST(BindingMap, NamesAreComparedExactly)
{
    std::vector<qm_action> table = builtinRows();
    table[6] = {"Spin", 7, 1};
    table[7] = {"spin", 8, 1};
    Warnings w;
    const qm_binding_map_impl m = resolveBindings(map({{1, "spin"}, {2, "lock"}}), table.data());
    EXPECT_EQ(m.actionFor(1), 8);
    EXPECT_EQ(m.actionFor(2), std::nullopt);
}

} // namespace
} // namespace quelmar
