#include "scene/nodes/PluginNode.h"

#include <maya/MDataBlock.h>
#include <maya/MPlug.h>

#include "api/Bridge.h"
#include "api/HandleAccess.h"
#include "core/Messages.h"
#include "plugins/PluginCode.h"

namespace dvhost::scene {

namespace {

// The node's overrides are called while the host evaluates, connects or saves,
// with no caller to hand an exception to. What one throws is reported, naming
// the plug (or node) it was called for, and the host goes on as for a failing
// call; true when it threw.
template <class Call>
bool threw(const char* what, const std::string& about, Call&& call)
{
    const std::string thrown = plugins::thrownBy(call);
    if (thrown.empty()) return false;
    messages::error(std::string(what) + " of \"" + about + "\" failed: " + thrown);
    return true;
}

} // namespace

PluginNode::PluginNode(const NodeType& type, MPxNode* user) : Node(type), m_user(user)
{
    m_user->m_host = this;
}

PluginNode::~PluginNode()
{
    if (m_user) m_user->m_host = nullptr;
}

MStatus PluginNode::compute(const PlugRef& plug, DataBlock&)
{
    if (!m_user) return MStatus::kFailure;
    MDataBlock block = dvhost::dataBlockOf(shared_from_this());
    MStatus status;
    if (threw("compute", plug.name(), [&] { status = m_user->compute(toMPlug(plug), block); }))
        return MStatus::kFailure;
    return status;
}

void PluginNode::postConstructor()
{
    if (m_user) threw("postConstructor", name(), [&] { m_user->postConstructor(); });
}

bool PluginNode::legalConnection(const PlugRef& mine, const PlugRef& other, bool asSource) const
{
    if (!m_user) return true;
    bool legal = true;
    MStatus status;
    if (threw("legalConnection", mine.name(),
              [&] { status = m_user->legalConnection(toMPlug(mine), toMPlug(other), asSource, legal); }))
        return true; // as for a failing answer: the host decides
    return status != MStatus::kSuccess || legal;
}

void PluginNode::connectionMade(const PlugRef& mine, const PlugRef& other, bool asSource)
{
    if (m_user)
        threw("connectionMade", mine.name(), [&] { m_user->connectionMade(toMPlug(mine), toMPlug(other), asSource); });
}

void PluginNode::connectionBroken(const PlugRef& mine, const PlugRef& other, bool asSource)
{
    if (m_user)
        threw("connectionBroken", mine.name(),
              [&] { m_user->connectionBroken(toMPlug(mine), toMPlug(other), asSource); });
}

std::optional<bool> PluginNode::shouldSave(const PlugRef& plug)
{
    if (!m_user) return std::nullopt;
    bool saving = true;
    MStatus status;
    if (threw("shouldSave", plug.name(), [&] { status = m_user->shouldSave(toMPlug(plug), saving); }))
        return std::nullopt; // as for a failing answer: the host decides
    if (status == MStatus::kSuccess) return saving;
    return std::nullopt;
}

void PluginNode::removed()
{
    // The plug-in's destructor runs now, while the node still has its name.
    m_user.reset();
}

} // namespace dvhost::scene
