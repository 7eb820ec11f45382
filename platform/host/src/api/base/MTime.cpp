/*
 * Keeps a time as a number with its unit and converts between units by way of seconds. A time made
 * without a usable unit takes the UI unit, which the whole process shares. Sums and differences
 * bring the right operand into the left one's unit, so the result keeps the left unit.
 */
#include <maya/MTime.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "core/MainThread.h"

namespace {

// Set on the main thread only (setUIUnit, the currentUnit command); read from
// any thread, as every MTime made without a unit reads it: hence atomic.
std::atomic<MTime::Unit> g_uiUnit{MTime::kFilm};

bool isUnit(MTime::Unit unit) { return unit > MTime::kInvalid && unit < MTime::kLast; }

} // namespace

double MTime::secondsPer(Unit unit)
{
    switch (unit) {
    case kHours: return 3600.0;
    case kMinutes: return 60.0;
    case kSeconds: return 1.0;
    case kMilliseconds: return 0.001;
    case kGames: return 1.0 / 15;
    case kFilm: return 1.0 / 24;
    case kPALFrame: return 1.0 / 25;
    case kNTSCFrame: return 1.0 / 30;
    case kShowScan: return 1.0 / 48;
    case kPALField: return 1.0 / 50;
    case kNTSCField: return 1.0 / 60;
    case kInvalid:
    case kLast: break;
    }
    // Unusable units have the scale 0. as() divides by the scale, so it tests the unit first.
    return 0.0;
}

MTime::MTime() : m_unit(uiUnit()) {}

MTime::MTime(double value, Unit unit) : m_value(value), m_unit(isUnit(unit) ? unit : uiUnit()) {}

double MTime::as(Unit unit) const
{
    if (!isUnit(unit)) return 0.0;
    // The same unit returns the number untouched by rounding. Otherwise 48 kFilm frames are 2
    // seconds, which makes 50 kPALFrame frames.
    return m_unit == unit ? m_value : seconds() / secondsPer(unit);
}

MStatus MTime::setValue(double value)
{
    m_value = value;
    return MStatus::kSuccess;
}

MStatus MTime::setUnit(Unit unit)
{
    if (!isUnit(unit)) return MStatus::kInvalidParameter;
    // The value has to change first: as() reads the old m_unit, and with the new one already in
    // place it would return the number unconverted.
    m_value = as(unit);
    m_unit = unit;
    return MStatus::kSuccess;
}

MTime::Unit MTime::uiUnit() { return g_uiUnit.load(std::memory_order_relaxed); }

// Affects times made afterwards; existing ones hold a unit of their own.
MStatus MTime::setUIUnit(Unit unit)
{
    DV_MAIN_THREAD_ONLY("MTime::setUIUnit", MStatus::kFailure);
    if (!isUnit(unit)) return MStatus::kInvalidParameter;
    g_uiUnit.store(unit, std::memory_order_relaxed);
    return MStatus::kSuccess;
}

// 24 kFilm frames plus 1 second gives 48 kFilm frames.
MTime MTime::operator+(const MTime& other) const { return MTime(m_value + other.as(m_unit), m_unit); }
MTime MTime::operator-(const MTime& other) const { return MTime(m_value - other.as(m_unit), m_unit); }

// Times in different units are equal when they agree to within rounding of the conversion.
bool MTime::operator==(const MTime& other) const
{
    if (m_unit == other.m_unit) return m_value == other.m_value;
    const double a = seconds(), b = other.seconds();
    // The tolerance is absolute up to one second and grows with the larger time beyond that: at
    // 1000 seconds it is 1e-9.
    return std::fabs(a - b) <= 1e-12 * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}
