#pragma once
// A node of a plug-in type: forwards the node behaviour to the plug-in's MPxNode
// subclass, which it owns. The MPxNode is deleted when the node leaves the scene,
// so its destructor runs at deletion even while handles to the node remain.

#include <memory>

#include <maya/MPxNode.h>

#include "scene/nodes/Node.h"

namespace dvhost::scene {

class PluginNode : public Node {
public:
    // Takes ownership of `user` and attaches it to this node.
    PluginNode(const NodeType& type, MPxNode* user);
    ~PluginNode() override;

    MStatus compute(const PlugRef& plug, DataBlock& data) override;
    void postConstructor() override;
    bool legalConnection(const PlugRef& mine, const PlugRef& other, bool asSource) const override;
    void connectionMade(const PlugRef& mine, const PlugRef& other, bool asSource) override;
    void connectionBroken(const PlugRef& mine, const PlugRef& other, bool asSource) override;
    std::optional<bool> shouldSave(const PlugRef& plug) override;
    void removed() override;
    MPxNode* userNode() const override { return m_user.get(); }

private:
    std::unique_ptr<MPxNode> m_user;
};

} // namespace dvhost::scene
