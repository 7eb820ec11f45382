#pragma once
// The whole picture the live pages are shown, kept by the server's thread and
// brought up to date by the changes the main thread hands over. From it come
// the messages: the whole picture for a page that connects or has to catch
// up, and what changed since the frame before for the pages that follow.
//
// Frames are numbered: the picture is frame F once the delta that made it
// was taken (takeDelta), and that delta says it applies to frame F - 1.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "live/Frame.h"

namespace dvhost::live {

class SceneModel {
public:
    // Takes in a change; what differs from the picture is kept for the next delta.
    void apply(FrameChange change);
    // {"type":"delta",...}: what changed since the last delta was taken; ""
    // when nothing did. A delta moves the frame number on.
    std::string takeDelta();
    // {"type":"scene",...}: the whole picture of the current frame. Call it
    // only with no change waiting for its delta.
    std::string sceneMessage() const;

    // Whether a whole picture was taken in yet.
    bool hasPicture() const { return m_hasPicture; }
    uint64_t frame() const { return m_frame; }
    const DeviceView& device() const { return m_device; }
    const std::vector<FrameObject>& objects() const { return m_objects; }

private:
    void replaceAll(std::vector<FrameObject> objects);
    void update(FrameObject object);
    void place(const FramePlacement& placement);
    void mark(uint32_t index, uint8_t what);

    std::vector<FrameObject> m_objects; // in drawing order
    std::unordered_map<unsigned long, uint32_t> m_byNode; // node id -> index in m_objects
    FrameCamera m_camera;
    FrameGrid m_grid;
    std::vector<std::string> m_selection;
    DeviceView m_device;
    bool m_hasPicture = false;
    uint64_t m_frame = 0;

    // What the next delta carries.
    std::vector<uint8_t> m_changed; // per object: drawn anew, moved, reshaped (bits)
    std::vector<uint32_t> m_changedList; // indices with bits set, each once
    std::vector<std::string> m_removed;
    bool m_cameraChanged = false;
    bool m_selectionChanged = false;
};

} // namespace dvhost::live
