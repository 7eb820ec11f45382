/*
 * Turns the words of one dv_BM call into a change of the user action table, then has the binding
 * map read again. Words that were not given become empty texts, which is how PRESS and RELEASE can
 * be left out.
 */
#include "dravelinBindingCmd.h"

#include <new>
#include <string>

#include <maya/MString.h>

#include "device/InstallBindingMap.h"
#include "plugin/ActionTable.h"

namespace {

constexpr const char* kUsage = "usage: dv_BM ADD NAME [PRESS [RELEASE]] or dv_BM DEL NAME";

MStatus refuse(const std::string& what)
{
    MPxCommand::displayError(MString("dv_BM: " + what + " (" + kUsage + ")"));
    return MStatus::kFailure;
}

// Argument `index` as a whole text, or an empty text when it was not given.
std::string argument(const MArgList& args, unsigned int index)
{
    if (index >= args.length()) return std::string();
    MString text = args.asString(index);
    return std::string(text.asChar(), text.length());
}

} // namespace

void* dravelinBindingCmd::creator()
{
    // A failed allocation gives null here instead of throwing an exception into the host.
    return new (std::nothrow) dravelinBindingCmd;
}

MStatus dravelinBindingCmd::doIt(const MArgList& args)
{
    unsigned int count = args.length();
    if (count == 0) return refuse("no arguments");

    std::string form = argument(args, 0);
    std::string name = argument(args, 1);
    if (form == "ADD") {
        if (count < 2) return refuse("ADD needs the name of the action");
        // With "ADD NAME PRESS" the count is 3, so index 3 is past the end and the release text is
        // empty.
        if (!addUserAction(name, argument(args, 2), argument(args, 3))) {
            MPxCommand::displayError(MString("dv_BM: cannot add \"" + name + "\": the limit of " +
                                             std::to_string(kMaxUserActions) +
                                             " user actions is reached; remove one with dv_BM DEL NAME first"));
            return MStatus::kFailure;
        }
    } else if (form == "DEL") {
        removeUserAction(name);
    } else {
        return refuse("\"" + form + "\" is neither ADD nor DEL");
    }
    // Both forms end here; a refused or failed call has already returned, so the map in use stays
    // as it was.
    installBindingMap();
    return MStatus::kSuccess;
}
