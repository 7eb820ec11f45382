#include "Registration.h"

#include <maya/MTypeId.h>

#include "commands/dravelinBindingCmd.h"
#include "commands/dravelinLockCmd.h"
#include "commands/dravelinOnCmd.h"
#include "commands/dravelinVpCompCmd.h"
#include "nodes/dravelinMapperNode.h"
#include "nodes/dravelinNode.h"
#include "undo/dravelinUndoImpCmd.h"

namespace {

enum class Kind { Node, Command };

// One registration: a node type (with its type id and initializer) or a command.
struct Registration {
    Kind kind;
    const char* name;
    const MTypeId* typeId;
    MCreatorFunction creator;
    MInitializeFunction initialize;
};

// The order is the load order; the binding and undo-entry commands follow the mode commands.
const Registration kRegistrations[] = {
    {Kind::Node, "dravelin", &dravelinNode::id, dravelinNode::creator, dravelinNode::initialize},
    {Kind::Node, "dravelinMN", &dravelinMapperNode::id, dravelinMapperNode::creator, dravelinMapperNode::initialize},
    {Kind::Command, "dravelin_lock", nullptr, dravelinLockCmd::creator, nullptr},
    {Kind::Command, "dravelin_vpComp", nullptr, dravelinVpCompCmd::creator, nullptr},
    {Kind::Command, "dravelin_ON", nullptr, dravelinOnCmd::creator, nullptr},
    {Kind::Command, "dv_BM", nullptr, dravelinBindingCmd::creator, nullptr},
    {Kind::Command, "dv_CreateUndoEntry", nullptr, dravelinUndoImpCmd::creator, nullptr},
};

constexpr size_t kRowCount = sizeof(kRegistrations) / sizeof(kRegistrations[0]);

// Which rows this load registered and has not taken back yet. A load that
// failed part-way, or an unload that failed part-way, leaves some rows out;
// the next unload takes back only the others, so it can succeed.
bool registered[kRowCount] = {};

} // namespace

MStatus registerAll(MFnPlugin& plugin)
{
    for (size_t i = 0; i < kRowCount; ++i) {
        const Registration& row = kRegistrations[i];
        MStatus status;
        if (row.kind == Kind::Node) {
            status = plugin.registerNode(row.name, *row.typeId, row.creator, row.initialize,
                                         MPxNode::kDependNode);
            if (!status) {
                status.perror("registerNode");
                return status;
            }
        } else {
            status = plugin.registerCommand(row.name, row.creator);
            if (!status) {
                status.perror("registerCmd");
                return status;
            }
        }
        registered[i] = true;
    }
    return MStatus::kSuccess;
}

MStatus deregisterAll(MFnPlugin& plugin)
{
    for (size_t i = 0; i < kRowCount; ++i) {
        const Registration& row = kRegistrations[i];
        if (!registered[i]) continue;
        MStatus status;
        if (row.kind == Kind::Node) {
            status = plugin.deregisterNode(*row.typeId);
            if (!status) {
                status.perror("deregisterNode");
                return status;
            }
        } else {
            status = plugin.deregisterCommand(row.name);
            if (!status) {
                status.perror("deregisterCmd");
                return status;
            }
        }
        registered[i] = false;
    }
    return MStatus::kSuccess;
}
