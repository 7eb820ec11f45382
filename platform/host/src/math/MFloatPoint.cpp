/*
 * Defines the shared single-precision origin, a position with w = 1.
 */
#include <maya/MFloatPoint.h>

const MFloatPoint MFloatPoint::origin(0.0f, 0.0f, 0.0f, 1.0f);
