#include "ManipNode.h"

#include <maya/MString.h>

#include "manip/NodePlugs.h"

namespace {

// Made once: every selected item of every report looks them up.
const MString kChannelNames[kManipChannelCount] = {"localTranslateX", "localTranslateY", "localTranslateZ",
                                                   "localRotateX",    "localRotateY",    "localRotateZ"};

} // namespace

bool findManipChannels(const MFnDependencyNode& manip, MPlug (&channels)[kManipChannelCount])
{
    return findPlugs(manip, kChannelNames, channels);
}
