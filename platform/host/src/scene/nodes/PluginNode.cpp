#include "scene/nodes/PluginNode.h"

#include <maya/MDataBlock.h>
#include <maya/MPlug.h>

#include "api/Bridge.h"
#include "api/HandleAccess.h"

namespace dvhost::scene {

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
    return m_user->compute(toMPlug(plug), block);
}

void PluginNode::postConstructor()
{
    if (m_user) m_user->postConstructor();
}

bool PluginNode::legalConnection(const PlugRef& mine, const PlugRef& other, bool asSource) const
{
    if (!m_user) return true;
    bool legal = true;
    MStatus status = m_user->legalConnection(toMPlug(mine), toMPlug(other), asSource, legal);
    return status != MStatus::kSuccess || legal;
}

void PluginNode::connectionMade(const PlugRef& mine, const PlugRef& other, bool asSource)
{
    if (m_user) m_user->connectionMade(toMPlug(mine), toMPlug(other), asSource);
}

void PluginNode::connectionBroken(const PlugRef& mine, const PlugRef& other, bool asSource)
{
    if (m_user) m_user->connectionBroken(toMPlug(mine), toMPlug(other), asSource);
}

std::optional<bool> PluginNode::shouldSave(const PlugRef& plug)
{
    if (!m_user) return std::nullopt;
    bool saving = true;
    MStatus status = m_user->shouldSave(toMPlug(plug), saving);
    if (status == MStatus::kSuccess) return saving;
    return std::nullopt;
}

void PluginNode::removed()
{
    // The plug-in's destructor runs now, while the node still has its name.
    m_user.reset();
}

} // namespace dvhost::scene
