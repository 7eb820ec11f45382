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
#include "scene/SceneError.h"

namespace dvhost::live {
namespace {

constexpr auto kFrameInterval = std::chrono::microseconds(1'000'000 / 60);
// The share of the main thread's time the frames may take: a big scene is
// sent less often rather than slowing the host.
constexpr double kFrameBudget = 0.08;

struct Running {
    std::unique_ptr<Server> server;
    idle::HookId hook = 0;
    std::chrono::steady_clock::time_point lastFrame{};
    std::chrono::steady_clock::duration interval = kFrameInterval; // until the next frame
    bool cameraMissingReported = false;
    std::array<bool, 6> buttons{}; // as the device last reported them
};

// Main thread only.
std::unique_ptr<Running> g_running;
// Set by the server's thread when a page connects: it needs a frame now.
std::atomic<bool> g_pageWaiting{false};

void publishFrame()
{
    Running& running = *g_running;
    const bool waiting = g_pageWaiting.exchange(false);
    if (running.server->clients() == 0 && !waiting) return;
    const auto now = std::chrono::steady_clock::now();
    if (!waiting && (now - running.lastFrame < running.interval || running.server->frameWaiting())) return;
    running.lastFrame = now;
    try {
        // What reads the scene happens here; the frame is made from the copy
        // on the server's thread.
        auto view = std::make_shared<const render::ViewScene>(render::describeActiveView(frameViewOptions()));
        DeviceView device = describeDevice(running.buttons);
        running.buttons = device.buttons;
        running.server->publish([view, device = std::move(device)] {
            Frame frame = frameOf(*view);
            frame.device = device;
            return frame;
        });
        running.cameraMissingReported = false;
        const auto cost = std::chrono::steady_clock::now() - now;
        running.interval = std::max<std::chrono::steady_clock::duration>(
            kFrameInterval, std::chrono::duration_cast<std::chrono::steady_clock::duration>(cost / kFrameBudget));
    } catch (const scene::SceneError& e) {
        // Said once, not every pass, until there is a view again.
        if (!running.cameraMissingReported) messages::warning(std::string("liveView: ") + e.what());
        running.cameraMissingReported = true;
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
