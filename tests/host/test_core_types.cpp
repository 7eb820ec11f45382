#include <gtest/gtest.h>

#include <maya/MArgList.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

#include "core/Messages.h"

TEST(MStatusTest, PerrorNamesTheOperationAndTheCode)
{
    dvhost::messages::Capture capture;
    MStatus(MStatus::kInvalidParameter).perror("registerNode");
    EXPECT_EQ(capture.err(), "registerNode: (kInvalidParameter): Invalid parameter\n");
    EXPECT_EQ(capture.out(), "");
}

TEST(MStringTest, NumberConversionsNeedTheWholeText)
{
    struct Case {
        const char* text;
        bool isInt;
        bool isDouble;
        int asInt;
        double asDouble;
    };
    const Case cases[] = {
        {"42", true, true, 42, 42.0},     {" -7 ", true, true, -7, -7.0}, {"2.5", false, true, 2, 2.5},
        {"1e3", false, true, 1000, 1000}, {"12abc", false, false, 0, 0},  {"", false, false, 0, 0},
    };
    for (const Case& c : cases) {
        MString s(c.text);
        EXPECT_EQ(s.isInt(), c.isInt) << c.text;
        EXPECT_EQ(s.isDouble(), c.isDouble) << c.text;
        EXPECT_EQ(s.asInt(), c.asInt) << c.text;
        EXPECT_DOUBLE_EQ(s.asDouble(), c.asDouble) << c.text;
    }
}

TEST(MStringTest, FormatTakesAnyLength)
{
    std::string longName(5000, 'n');
    MString text = MString::format("dgdirty \"%s\";", longName.c_str());
    EXPECT_EQ(text.length(), longName.size() + 11);
}

TEST(MStringTest, SubstringAndSplit)
{
    MString s("a,b,,c");
    EXPECT_EQ(s.substring(2, 4), MString("b,,"));
    EXPECT_EQ(s.substring(4, 100), MString(",c"));
    EXPECT_EQ(s.substring(3, 1), MString(""));
    MStringArray parts;
    s.split(',', parts);
    ASSERT_EQ(parts.length(), 3u);
    EXPECT_EQ(parts[2], MString("c"));
}

TEST(MArgListTest, AbsentAndUnconvertibleEntriesYieldDefaults)
{
    MArgList args({MString("TX"), MString("true"), MString("0"), MString("2.75"), MString("maybe")});
    MStatus status;
    EXPECT_TRUE(args.asBool(1, &status));
    EXPECT_EQ(status, MStatus::kSuccess);
    EXPECT_FALSE(args.asBool(2, &status));
    EXPECT_EQ(args.asInt(3, &status), 2);
    EXPECT_DOUBLE_EQ(args.asDouble(3, &status), 2.75);

    EXPECT_FALSE(args.asBool(9, &status));
    EXPECT_EQ(status, MStatus::kFailure);
    EXPECT_EQ(args.asInt(9, &status), 0);
    EXPECT_EQ(status, MStatus::kFailure);
    EXPECT_EQ(args.asString(9, &status), MString(""));
    EXPECT_EQ(status, MStatus::kFailure);

    EXPECT_FALSE(args.asBool(4, &status));
    EXPECT_EQ(status, MStatus::kInvalidParameter);
    EXPECT_EQ(args.asInt(0, &status), 0);
    EXPECT_EQ(status, MStatus::kInvalidParameter);
}
