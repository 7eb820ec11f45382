// Outside texts put into MEL (node names into "dgdirty") stay one argument,
// whatever they hold: the host's MEL reads the quoted form back unchanged.
#include <string>

#include <gtest/gtest.h>
#include <maya/MGlobal.h>
#include <maya/MString.h>

#include "core/Messages.h"
#include "plugin/MelText.h"

namespace {

class MelQuotedTest : public testing::TestWithParam<std::string> {
protected:
    static void SetUpTestSuite()
    {
        // One string parameter: a text that split into several words, or ran a
        // command of its own, would fail the call or change the result.
        ASSERT_TRUE(MGlobal::executeCommand("global proc string dvEchoOne(string $s) { return $s; }"));
    }
};

TEST_P(MelQuotedTest, ReadsBackAsTheSameSingleArgument)
{
    const std::string& text = GetParam();
    dvhost::messages::Capture capture;
    MString result;
    MStatus status = MGlobal::executeCommand(MString("dvEchoOne " + melQuoted(text) + ";"), result);
    EXPECT_TRUE(status) << capture.err();
    EXPECT_EQ(result.str(), text);
    EXPECT_EQ(capture.out(), "");
    EXPECT_EQ(capture.err(), "");
}

INSTANTIATE_TEST_SUITE_P(Texts, MelQuotedTest,
                         testing::Values("dravelin1", "", "two words", "semi;colon", "quote\"inside",
                                         "back\\slash", "trailing\\", "`ls`", "$notAVariable", "new\nline",
                                         "tab\there", "cr\rhere", "-flag", "\"; print \"injected\"; //",
                                         "//comment", std::string(5000, 'n')));

} // namespace
