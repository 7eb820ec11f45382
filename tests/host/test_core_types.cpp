/*
 * Checks the basic value types the API passes around: status codes and their messages, text
 * conversion and slicing, and typed reads from an argument list. Each test builds its own values,
 * so no test relies on another having run. Where messages matter, a capture object is created
 * first, the reporting call runs, and the collected text is compared in full.
 */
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

// A failed isInt does not mean asInt gives 0: "2.5" is truncated to 2 and "1e3" reads as 1000,
// because the whole text is still a number. "12abc" gives 0, not its leading 12, while the spaces
// around -7 are accepted.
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
    // The fixed text adds 11 characters: 9 up to and including the opening quote, then the closing
    // quote and the semicolon.
    EXPECT_EQ(text.length(), longName.size() + 11);
}

// The second argument of substring is an inclusive end position, so 2 to 4 takes three characters.
// An end past the text is cut to it, and an end before the start gives empty text. Splitting drops
// the empty piece between the two adjacent commas, leaving a, b and c.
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

    // Index 9 is past the five entries, which is kFailure; an entry that exists but does not
    // convert, such as "maybe" below, is kInvalidParameter. The value is the type's default either
    // way, so only the status tells them apart.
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

TEST(MArgListTest, VectorsReadTheirNumbersAndAdvanceOnlyOnSuccess)
{
    MArgList args({MString("1"), MString("-2.5"), MString("3"), MString("4"), MString("x"), MString("6")});
    MStatus status;
    unsigned int index = 0;
    EXPECT_EQ(args.asVector(index, 3, &status), MVector(1, -2.5, 3));
    EXPECT_EQ(status, MStatus::kSuccess);
    EXPECT_EQ(index, 3u);

    // "x" does not convert: the zero vector, and the index stays for a caller to report.
    EXPECT_EQ(args.asVector(index, 3, &status), MVector(0, 0, 0));
    EXPECT_EQ(status, MStatus::kInvalidParameter);
    EXPECT_EQ(index, 3u);

    // Two elements leave z at 0; past the end is kFailure.
    index = 2;
    EXPECT_EQ(args.asPoint(index, 2, &status), MPoint(3, 4, 0));
    EXPECT_EQ(index, 4u);
    index = 5;
    // Starting from 7s shows that a failed get overwrites its output with zeros. Entry 5 converts,
    // but a vector also needs entries 6 and 7, which do not exist.
    MVector read(7, 7, 7);
    EXPECT_EQ(args.get(index, read), MStatus::kFailure);
    EXPECT_EQ(read, MVector(0, 0, 0));
    EXPECT_EQ(index, 5u);

    // Neither 1 nor 4 elements make a vector.
    index = 0;
    args.asVector(index, 1, &status);
    EXPECT_EQ(status, MStatus::kInvalidParameter);
    EXPECT_EQ(index, 0u);
}

TEST(MArgListTest, GetReadsEachKindWithItsStatus)
{
    MArgList args({MString("on"), MString("12"), MString("0.5"), MString("name")});
    bool flag = false;
    int count = 0;
    double amount = 0;
    MString word;
    EXPECT_EQ(args.get(0, flag), MStatus::kSuccess);
    EXPECT_TRUE(flag);
    EXPECT_EQ(args.get(1, count), MStatus::kSuccess);
    EXPECT_EQ(count, 12);
    EXPECT_EQ(args.get(2, amount), MStatus::kSuccess);
    EXPECT_DOUBLE_EQ(amount, 0.5);
    EXPECT_EQ(args.get(3, word), MStatus::kSuccess);
    EXPECT_EQ(word, MString("name"));
    EXPECT_EQ(args.get(3, count), MStatus::kInvalidParameter);
    EXPECT_EQ(args.get(4, word), MStatus::kFailure);
}

// The CHECK_MSTATUS family as plug-ins use it: report with the place, then go on or return.
constexpr int kFirstCheckLine = __LINE__ + 5;
constexpr int kSecondCheckLine = kFirstCheckLine + 2;
MStatus checkedSteps(MStatus first, MStatus second, int& reached)
{
    reached = 0;
    CHECK_MSTATUS(first);
    reached = 1;
    CHECK_MSTATUS_AND_RETURN_IT(second);
    reached = 2;
    return MS::kSuccess;
}

TEST(MStatusTest, CheckMacrosReportTheFileAndLineAndReturnTheFailure)
{
    dvhost::messages::Capture capture;
    int reached = -1;
    EXPECT_EQ(checkedSteps(MS::kSuccess, MS::kSuccess, reached), MS::kSuccess);
    EXPECT_EQ(reached, 2);
    EXPECT_EQ(capture.err(), "");

    // The first failure is only reported, so reached becomes 1; the second is reported and
    // returned before reached can become 2.
    EXPECT_EQ(checkedSteps(MS::kNotFound, MS::kInvalidParameter, reached), MS::kInvalidParameter);
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(capture.err(), "test_core_types.cpp:" + std::to_string(kFirstCheckLine) + ": (kNotFound): Not found\n" +
                                 "test_core_types.cpp:" + std::to_string(kSecondCheckLine) +
                                 ": (kInvalidParameter): Invalid parameter\n");
}
