#include "live/LiveView.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "core/Idle.h"
#include "core/Interrupt.h"
#include "core/Messages.h"
#include "live/Frame.h"
#include "live/PageInput.h"
#include "live/Server.h"
#include "render/ViewScene.h"
#include "scene/Scene.h"
#include "scene/SceneError.h"
#include "scene/events/Events.h"
#include "scene/graph/DirtiedNodes.h"
#include "scene/view/ActiveView.h"

namespace dvhost::live {
namespace {

constexpr auto kFrameInterval = std::chrono::microseconds(1'000'000 / 60);
// The share of the main thread's time the frames may take: a big scene is
// sent less often rather than slowing the host.
constexpr double kFrameBudget = 0.08;

struct Running {
    std::unique_ptr<Server> server;
    idle::HookId hook = 0;
    MCallbackId selectionCallback = 0;
    std::chrono::steady_clock::time_point lastFrame{};
    std::chrono::steady_clock::duration interval = kFrameInterval; // until the next frame
    bool cameraMissingReported = false;
    std::array<bool, 6> buttons{}; // as the device last reported them
    // The next frame describes the whole view: nothing was described yet, or
    // names, paths, the hierarchy or the selection changed since.
    bool describeWhole = true;
    unsigned long layout = 0; // the scene's layoutChanges() at the last whole description
    render::ViewSelection selection; // as it was then
    // Listening to the dirty walk: from a whole description until the next is due.
    bool following = false;
    ~Running()
    {
        if (selectionCallback) events::remove(selectionCallback);
        if (following) scene::dirtied::unwatch();
    }
};

// Main thread only.
std::unique_ptr<Running> g_running;
// Set by the server's thread when a page connects: it needs a frame now.
std::atomic<bool> g_pageWaiting{false};

void selectionChanged(void*)
{
    if (g_running) g_running->describeWhole = true;
}

void publishFrame()
{
    Running& running = *g_running;
    const bool waiting = g_pageWaiting.exchange(false);
    if (const unsigned long layout = scene::Scene::instance().layoutChanges(); layout != running.layout) {
        // Nodes came, went or were named anew: the next frame describes all,
        // and what was listed before no longer needs keeping.
        running.layout = layout;
        running.describeWhole = true;
    }
    if (running.describeWhole && running.following) {
        // What the walk lists is of no use until then: the edits pay nothing for it.
        scene::dirtied::unwatch();
        running.following = false;
    }
    if (running.server->clients() == 0 && !waiting) return;
    const auto now = std::chrono::steady_clock::now();
    if (!waiting && (now - running.lastFrame < running.interval || running.server->frameWaiting())) return;
    running.lastFrame = now;
    try {
        // What reads the scene happens here; a whole picture is made from the
        // copy on the server's thread.
        Server::ChangeMaker make;
        if (running.describeWhole) {
            // Changes are followed from here on.
            scene::dirtied::watch();
            running.following = true;
            const render::ViewOptions options = frameViewOptions();
            auto view = std::make_shared<const render::ViewScene>(render::describeActiveView(options));
            running.selection = render::ViewSelection::ofActiveSelection();
            running.describeWhole = false;
            make = [view, options] { return wholeFrameOf(*view, options); };
        } else {
            scene::Node* camera = scene::activeCamera();
            if (!camera) throw scene::SceneError("the view's camera has been deleted");
            auto change = std::make_shared<FrameChange>(changesOf(scene::dirtied::take(), running.selection));
            change->camera = cameraOf(render::viewCameraOf(*camera));
            make = [change] { return std::move(*change); };
        }
        DeviceView device = describeDevice(running.buttons);
        running.buttons = device.buttons;
        running.server->publish([make = std::move(make), device = std::move(device)] {
            FrameChange change = make();
            change.device = device;
            return change;
        });
        running.cameraMissingReported = false;
        const auto cost = std::chrono::steady_clock::now() - now;
        running.interval = std::max<std::chrono::steady_clock::duration>(
            kFrameInterval, std::chrono::duration_cast<std::chrono::steady_clock::duration>(cost / kFrameBudget));
    } catch (const scene::SceneError& e) {
        // Said once, not every pass, until there is a view again; then all of it is described.
        if (!running.cameraMissingReported) messages::warning(std::string("liveView: ") + e.what());
        running.cameraMissingReported = true;
        running.describeWhole = true;
    }
}

} // namespace

std::filesystem::path livePageFolder()
{
    if (const char* folder = std::getenv("DVHOST_LIVE_PAGE_DIR"); folder && *folder) return folder;
    return DV_LIVE_PAGE_DIR;
}

std::string startLiveView(int port)
{
    if (g_running) throw std::runtime_error("already serving at " + g_running->server->url() + " (liveView -stop first)");
    if (port < 0 || port > 65535)
        throw std::runtime_error("the port must be 0 (a free one) to 65535, not " + std::to_string(port));
    ServerSettings settings;
    settings.port = static_cast<uint16_t>(port);
    settings.pageFolder = livePageFolder();
    settings.onMessage = handlePageMessage;
    settings.onConnect = [] {
        g_pageWaiting.store(true);
        idle::requestPass();
    };
    auto running = std::make_unique<Running>();
    running->server = std::make_unique<Server>(std::move(settings));
    running->selectionCallback = events::add("SelectionChanged", selectionChanged, nullptr, nullptr);
    running->hook = idle::addHook(idle::Stage::Refresh, publishFrame);
    g_running = std::move(running);
    const std::string url = g_running->server->url();
    const std::filesystem::path page = livePageFolder() / "index.html";
    if (!std::filesystem::is_regular_file(page))
        messages::warning("liveView: the page is not built (" + page.string() +
                          " is missing): the scene is served, the page is not");
    messages::info("Live view: " + url);
    return url;
}

void stopLiveView()
{
    if (!g_running) return;
    idle::removeHook(g_running->hook);
    g_running.reset();
    endPageSessions();
    g_pageWaiting.store(false);
}

bool waitForPage(double seconds)
{
    if (!g_running) throw std::runtime_error("not serving (liveView -port N first)");
    constexpr int kIdleIntervalMs = 10;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (g_running && g_running->server->clients() == 0 && !interrupt::pending() &&
           std::chrono::steady_clock::now() < deadline)
        idle::waitForInput(-1, kIdleIntervalMs);
    return g_running && g_running->server->clients() > 0;
}

std::string liveViewUrl() { return g_running ? g_running->server->url() : std::string(); }

Server* liveServer() { return g_running ? g_running->server.get() : nullptr; }

} // namespace dvhost::live
