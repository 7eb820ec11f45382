// API value classes plug-ins written for other hosts use: MTime, MAngle,
// MDistance, the value arrays, and MArgDatabase reading words against an MSyntax.
#include <gtest/gtest.h>

#include <numbers>

#include <maya/MAngle.h>
#include <maya/MArgDatabase.h>
#include <maya/MDistance.h>
#include <maya/MDoubleArray.h>
#include <maya/MIntArray.h>
#include <maya/MPointArray.h>
#include <maya/MSyntax.h>
#include <maya/MTime.h>
#include <maya/MVectorArray.h>

#include "core/Messages.h"

namespace {

// Checks value classes through their public calls: unit conversion of times, angles and distances,
// bounds checks in arrays, and the parsing of words against a syntax. Several parsing tests take
// their syntax from moveSyntax and their input from words, then read flags, arguments and objects
// back from MArgDatabase. Where error text matters, a message capture is alive while the parse
// runs. moveSyntax holds expectations of its own, so a broken flag registration shows up in each
// test that calls it.
TEST(MTimeTest, UnitsConvertThroughTheTimeItself)
{
    const MTime second(1.0, MTime::kSeconds);
    EXPECT_DOUBLE_EQ(second.as(MTime::kFilm), 24.0);
    EXPECT_DOUBLE_EQ(second.as(MTime::kNTSCFrame), 30.0);
    EXPECT_DOUBLE_EQ(second.as(MTime::kMilliseconds), 1000.0);
    EXPECT_DOUBLE_EQ(MTime(90.0, MTime::kMinutes).as(MTime::kHours), 1.5);
    EXPECT_EQ(MTime(12.0, MTime::kFilm), MTime(0.5, MTime::kSeconds));
    // 24 film frames and 25 PAL frames are both exactly one second, so the added millisecond alone
    // decides the comparison.
    EXPECT_LT(MTime(24.0, MTime::kFilm), MTime(25.0, MTime::kPALFrame) + MTime(1.0, MTime::kMilliseconds));

    // The sum keeps the left unit: 10 film frames and half a second are 22 frames.
    const MTime sum = MTime(10.0, MTime::kFilm) + MTime(0.5, MTime::kSeconds);
    EXPECT_EQ(sum.unit(), MTime::kFilm);
    EXPECT_DOUBLE_EQ(sum.value(), 22.0);

    MTime t(48.0, MTime::kFilm);
    // setUnit converts the number as well as the unit: 48 film frames become 2 seconds. The
    // refused unit below must leave the time in seconds.
    EXPECT_EQ(t.setUnit(MTime::kSeconds), MStatus::kSuccess);
    EXPECT_DOUBLE_EQ(t.value(), 2.0);
    EXPECT_EQ(t.setUnit(MTime::kInvalid), MStatus::kInvalidParameter);
    EXPECT_EQ(t.unit(), MTime::kSeconds);
    EXPECT_EQ(MTime().unit(), MTime::kFilm);
}

TEST(ValueArrayTest, EditsOutOfRangeFailAndChangeNothing)
{
    const int source[] = {4, 5, 6};
    MIntArray ints(source, 3);
    // The values go from 4, 5, 6 to 1, 4, 5, 6. Index 5 is then past the end and refused, and
    // removing index 2 takes out the 5. With three values left, index 3 is out of range for both
    // set and remove.
    EXPECT_EQ(ints.insert(1, 0), MStatus::kSuccess);
    EXPECT_EQ(ints.insert(9, 5), MStatus::kInvalidParameter);
    EXPECT_EQ(ints.remove(2), MStatus::kSuccess);
    EXPECT_EQ(ints.set(7, 3), MStatus::kInvalidParameter);
    EXPECT_EQ(ints.remove(3), MStatus::kInvalidParameter);
    ASSERT_EQ(ints.length(), 3u);
    // Joining the elements as decimal digits checks values and order at once: 1, 4, 6 gives 146.
    EXPECT_EQ(ints[0] * 100 + ints[1] * 10 + ints[2], 146);

    MDoubleArray doubles(2, 0.5);
    doubles.append(1.5);
    double copied[3] = {};
    // get copies all elements into the caller's buffer, which must have room for length() values,
    // here 0.5, 0.5 and 1.5.
    doubles.get(copied);
    EXPECT_DOUBLE_EQ(copied[0] + copied[1] + copied[2], 2.5);

    MPointArray points;
    points.append(1, 2);
    points.append(MPoint(3, 4, 5));
    // This overload takes the index first, unlike the integer array's set, where the value comes
    // first. The point at index 0 becomes (7, 8, 9) with w left at 1.
    EXPECT_EQ(points.set(0, 7, 8, 9), MStatus::kSuccess);
    EXPECT_EQ(points[0], MPoint(7, 8, 9, 1));
    EXPECT_EQ(points.set(2, 0, 0), MStatus::kInvalidParameter);

    MVectorArray vectors(1);
    const double xyz[3] = {1, 0, -1};
    EXPECT_EQ(vectors.set(xyz, 0), MStatus::kSuccess);
    EXPECT_EQ(vectors[0], MVector(1, 0, -1));
}

// Builds a syntax with a double flag, a string flag, a flag without argument, one integer argument
// and one or two string objects. The checks use EXPECT because a failing ASSERT returns without a
// value, which a function returning MSyntax cannot do.
MSyntax moveSyntax()
{
    MSyntax syntax;
    EXPECT_EQ(syntax.addFlag("-s", "-step", MSyntax::kDouble), MStatus::kSuccess);
    EXPECT_EQ(syntax.addFlag("n", "name", MSyntax::kString), MStatus::kSuccess); // no dash: the same flag as "-n"
    EXPECT_EQ(syntax.addFlag("-r", "-relative"), MStatus::kSuccess);
    EXPECT_EQ(syntax.addFlag("-n", "-other"), MStatus::kFailure);                 // "-n" is taken
    EXPECT_EQ(syntax.addFlag("-1", "-digit"), MStatus::kInvalidParameter);
    syntax.addArg(MSyntax::kLong);
    syntax.setObjectType(MSyntax::kStringObjects, 1, 2);
    syntax.enableQuery();
    return syntax;
}

// Numbers are passed as text too, so the database has to convert "0.25" or "3" by the type the
// syntax gives.
MArgList words(std::initializer_list<const char*> list)
{
    MArgList args;
    for (const char* w : list) args.addArg(w);
    return args;
}

TEST(MArgDatabaseTest, FlagsAnyWayNamedArgumentsAndObjects)
{
    MStatus status;
    // Flags may stand between the positional words. "-s" takes 0.25, "3" fills the integer
    // argument, the two name flags take "a" and "b", and the two cubes are left as objects.
    const MArgDatabase db(moveSyntax(), words({"-s", "0.25", "3", "-name", "a", "pCube1", "-n", "b", "pCube2"}), &status);
    ASSERT_EQ(status, MStatus::kSuccess);
    for (const char* name : {"-s", "s", "-step", "step"}) EXPECT_TRUE(db.isFlagSet(name)) << name;
    // A false result has two meanings that only the status separates: a known flag that was not
    // used gives success, an unknown one kInvalidParameter.
    EXPECT_FALSE(db.isFlagSet("relative", &status));
    EXPECT_EQ(status, MStatus::kSuccess);
    EXPECT_FALSE(db.isFlagSet("-unknown", &status));
    EXPECT_EQ(status, MStatus::kInvalidParameter);
    EXPECT_FALSE(db.isQuery());

    double step = 0;
    EXPECT_EQ(db.getFlagArgument("step", 0, step), MStatus::kSuccess);
    EXPECT_DOUBLE_EQ(step, 0.25);
    MString name;
    EXPECT_EQ(db.getFlagArgument("-n", 0, name), MStatus::kSuccess);
    EXPECT_EQ(name, MString("a")); // the first use
    // Long and short spellings count as uses of the same flag. Uses are numbered from 0, so use 1
    // is "b" and use 2 fails.
    EXPECT_EQ(db.numberOfFlagUses("name"), 2u);
    MArgList second;
    EXPECT_EQ(db.getFlagArgumentList("-name", 1, second), MStatus::kSuccess);
    EXPECT_EQ(second.asString(0), MString("b"));
    EXPECT_EQ(db.getFlagArgumentList("-name", 2, second), MStatus::kFailure);
    int count = 0;
    EXPECT_EQ(db.getFlagArgument("-name", 0, count), MStatus::kInvalidParameter);
    EXPECT_EQ(db.getFlagArgument("-relative", 0, name), MStatus::kFailure);

    EXPECT_EQ(db.getCommandArgument(0, count), MStatus::kSuccess);
    EXPECT_EQ(count, 3);
    // Objects are not counted as command arguments, so index 1 fails although more words follow
    // the "3".
    EXPECT_EQ(db.getCommandArgument(1, count), MStatus::kFailure);
    MStringArray objects;
    EXPECT_EQ(db.getObjects(objects), MStatus::kSuccess);
    ASSERT_EQ(objects.length(), 2u);
    EXPECT_EQ(objects[0], MString("pCube1"));
    EXPECT_EQ(objects[1], MString("pCube2"));
}

TEST(MArgDatabaseTest, WordsThatDoNotFitAreRefusedWithTheReason)
{
    struct Case {
        // The list does not own its words; their array lives as long as cases does, which covers
        // the loop.
        std::initializer_list<const char*> words;
        const char* error;
    };
    // The limits in the last two messages count the integer argument together with the objects: 1
    // + 1 = 2 at least and 1 + 2 = 3 at most.
    const Case cases[] = {
        {{"1", "-bogus", "obj"}, "// Error: MArgDatabase: unknown flag \"-bogus\" //\n"},
        {{"1", "obj", "-s"}, "// Error: MArgDatabase: flag \"-s\" needs 1 argument //\n"},
        {{"1", "-s", "far", "obj"}, "// Error: MArgDatabase: flag \"-s\": \"far\" is not a number //\n"},
        {{"1"}, "// Error: MArgDatabase: needs 2 arguments, got 1 //\n"},
        {{"1", "a", "b", "c"}, "// Error: MArgDatabase: takes at most 3 arguments, got 4 //\n"},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps the text of earlier cases out of the comparison, and
        // it must exist before the parse reports its error.
        dvhost::messages::Capture capture;
        MStatus status;
        const MArgDatabase db(moveSyntax(), words(c.words), &status);
        EXPECT_EQ(status, MStatus::kInvalidParameter);
        EXPECT_EQ(capture.err(), c.error);
        MStringArray objects;
        db.getObjects(objects);
        EXPECT_EQ(objects.length(), 0u);
    }
}

TEST(MArgDatabaseTest, QueryFlagOnlyWhenEnabled)
{
    MStatus status;
    // Query mode does not lift the other demands here: the words still supply the integer argument
    // and one object.
    EXPECT_TRUE(MArgDatabase(moveSyntax(), words({"-q", "1", "obj"}), &status).isQuery());
    dvhost::messages::Capture capture;
    MSyntax plain;
    MArgDatabase refused(plain, words({"-q"}), &status);
    EXPECT_EQ(status, MStatus::kInvalidParameter);
    EXPECT_EQ(capture.err(), "// Error: MArgDatabase: unknown flag \"-q\" //\n");
}

TEST(UnitValueTest, AnglesAndDistancesConvertThroughTheirUnits)
{
    EXPECT_DOUBLE_EQ(MAngle(90.0, MAngle::kDegrees).asRadians(), std::numbers::pi / 2.0);
    EXPECT_DOUBLE_EQ(MAngle(1.0, MAngle::kDegrees).asAngMinutes(), 60.0);
    EXPECT_DOUBLE_EQ(MAngle(0.5, MAngle::kAngMinutes).asAngSeconds(), 30.0);
    // The expected 180 relies on degrees being the current UI unit for angles.
    EXPECT_DOUBLE_EQ(MAngle::internalToUI(std::numbers::pi), 180.0);
    EXPECT_DOUBLE_EQ(MDistance(1.0, MDistance::kInches).asCentimeters(), 2.54);
    EXPECT_DOUBLE_EQ(MDistance(1.0, MDistance::kMiles).asFeet(), 5280.0);
    EXPECT_DOUBLE_EQ(MDistance(3.0, MDistance::kFeet).asYards(), 1.0);
    EXPECT_DOUBLE_EQ(MDistance(2.5, MDistance::kKilometers).asMeters(), 2500.0);
    MDistance d(12.0, MDistance::kMillimeters);
    EXPECT_EQ(d.setUnit(MDistance::kCentimeters), MStatus::kSuccess);
    EXPECT_DOUBLE_EQ(d.value(), 1.2);
    EXPECT_EQ(d.setUnit(MDistance::kInvalid), MStatus::kInvalidParameter);
    EXPECT_EQ(d.unit(), MDistance::kCentimeters);
    // Without a unit the value is in radians, so 1 becomes 180 / pi degrees. The refused unit must
    // not alter it.
    MAngle a(1.0);
    EXPECT_EQ(a.setUnit(MAngle::kLast), MStatus::kInvalidParameter);
    EXPECT_DOUBLE_EQ(a.asDegrees(), 180.0 / std::numbers::pi);
}

TEST(MArgDatabaseTest, DistanceAngleAndTimeArgumentsAreReadInTheUIUnits)
{
    // The UI time unit is global state, so it is set here to make "48" mean film frames whatever
    // ran before.
    ASSERT_EQ(MTime::setUIUnit(MTime::kFilm), MStatus::kSuccess);
    MSyntax syntax;
    syntax.addFlag("-a", "-angle", MSyntax::kAngle);
    syntax.addFlag("-d", "-distance", MSyntax::kDistance);
    syntax.addFlag("-t", "-time", MSyntax::kTime);
    syntax.addArg(MSyntax::kAngle);
    MStatus status;
    MArgDatabase db(syntax, words({"-a", "90", "-d", "12", "-t", "48", "45"}), &status);
    ASSERT_EQ(status, MStatus::kSuccess);
    MAngle angle;
    MDistance distance;
    MTime time;
    ASSERT_EQ(db.getFlagArgument("-a", 0, angle), MStatus::kSuccess);
    ASSERT_EQ(db.getFlagArgument("distance", 0, distance), MStatus::kSuccess);
    ASSERT_EQ(db.getFlagArgument("-t", 0, time), MStatus::kSuccess);
    EXPECT_DOUBLE_EQ(angle.asRadians(), std::numbers::pi / 2.0);
    // The word "12" is read as centimeters, which makes 0.12 meters.
    EXPECT_DOUBLE_EQ(distance.asMeters(), 0.12);
    // 48 film frames are two seconds.
    EXPECT_DOUBLE_EQ(time.as(MTime::kSeconds), 2.0);
    ASSERT_EQ(db.getCommandArgument(0, angle), MStatus::kSuccess);
    EXPECT_DOUBLE_EQ(angle.asDegrees(), 45.0);

    // A word that is no number fails and leaves the value as it was.
    const MArgList far = words({"far"});
    // Starting from a nonzero value lets the last check notice if a failed read writes a zero.
    MDistance kept(7.0, MDistance::kCentimeters);
    EXPECT_NE(far.get(0, kept), MStatus::kSuccess);
    EXPECT_DOUBLE_EQ(kept.asCentimeters(), 7.0);
}

} // namespace
