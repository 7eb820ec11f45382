#pragma once
// A time: a value in a unit. Frame units count frames at their rate (kFilm is
// 24 frames a second); the clock units count hours, minutes, seconds or
// milliseconds. Arithmetic and comparison work on the time itself, whatever the
// units; a result takes the left operand's unit. The UI unit (what a plain
// number in MEL means: "currentUnit -t", "currentTime") starts as kFilm. One
// value for the whole process: setUIUnit and the currentUnit command set it on
// the main thread only (elsewhere setUIUnit fails); uiUnit may be read from any
// thread.

#include <maya/MApiExport.h>
#include <maya/MStatus.h>

class DV_API MTime {
public:
    enum Unit {
        kInvalid = 0,
        kHours,
        kMinutes,
        kSeconds,
        kMilliseconds,
        kGames,       // 15 frames a second
        kFilm,        // 24
        kPALFrame,    // 25
        kNTSCFrame,   // 30
        kShowScan,    // 48
        kPALField,    // 50
        kNTSCField,   // 60
        kLast,
        k15FPS = kGames,
        k24FPS = kFilm,
        k25FPS = kPALFrame,
        k30FPS = kNTSCFrame,
        k48FPS = kShowScan,
        k50FPS = kPALField,
        k60FPS = kNTSCField
    };

    MTime();
    explicit MTime(double value, Unit unit = uiUnit());

    double value() const { return m_value; }
    Unit unit() const { return m_unit; }
    // The time counted in `unit`; 0 for kInvalid.
    double as(Unit unit) const;
    MStatus setValue(double value);
    // The same time, counted in the new unit; kInvalid fails and changes nothing.
    MStatus setUnit(Unit unit);

    static Unit uiUnit();
    static MStatus setUIUnit(Unit unit);
    // Seconds per unit; 0 for kInvalid and kLast.
    static double secondsPer(Unit unit);

    MTime operator+(const MTime& other) const;
    MTime operator-(const MTime& other) const;
    MTime operator*(double factor) const { return MTime(m_value * factor, m_unit); }
    MTime operator/(double divisor) const { return MTime(m_value / divisor, m_unit); }
    MTime& operator+=(const MTime& other) { return *this = *this + other; }
    MTime& operator-=(const MTime& other) { return *this = *this - other; }
    bool operator==(const MTime& other) const;
    bool operator!=(const MTime& other) const { return !(*this == other); }
    bool operator<(const MTime& other) const { return seconds() < other.seconds(); }
    bool operator>(const MTime& other) const { return other < *this; }
    bool operator<=(const MTime& other) const { return !(other < *this); }
    bool operator>=(const MTime& other) const { return !(*this < other); }

private:
    double seconds() const { return m_value * secondsPer(m_unit); }

    double m_value = 0.0;
    Unit m_unit = kFilm;
};
