#pragma once
// What MEL and scene files show of a number with a unit, and the reverse. The
// data blocks hold angles in radians and times in seconds; shown, angles are
// degrees and times count the UI time unit (MTime::uiUnit, currentUnit -t), so a
// change of that unit changes what is shown, never what is held. Distances are
// centimetres both ways; other numbers pass unchanged.

namespace dvhost::scene {

class Attribute;

double shownNumber(const Attribute& leaf, double held);
double heldNumber(const Attribute& leaf, double shown);

} // namespace dvhost::scene
