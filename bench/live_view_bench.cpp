// The live view's cost to the host and what it delivers: 10,000 (and 1,000)
// transforms moving in every idle pass, the host's pass time with the live view off, on
// with no page, and on with one page connected (the target: a page slows the
// pass by no more than 10 %), and the frames per second that page receives.
//
// Counters: pass_ms_off, pass_ms_idle (served, no page), pass_ms_page (medians);
// slowdown_pct (the median over the rounds of page over off, each round's two
// timings taken next to each other); updates_per_s (frames the page read per second
// of passes: deltas, and whole pictures when it fell behind); wholes_per_s
// (those whole pictures); frame_kb (an update's mean size).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <maya/MDagPath.h>
#include <maya/MFnTransform.h>
#include <maya/MItDag.h>
#include <maya/MVector.h>

#include "core/Idle.h"
#include "live/Frame.h"
#include "live/LiveView.h"
#include "live/SceneModel.h"
#include "live/Server.h"
#include "mel/Exec.h"
#include "render/ViewScene.h"
#include "scene/graph/DirtiedNodes.h"

namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using Clock = std::chrono::steady_clock;

constexpr int kTransforms = 10000;
// Each timing runs passes for this long (at least 300 of them): long enough
// for a page to be sent dozens of frames however fast the passes are, short
// enough that the two timings of a round see the machine alike.
constexpr auto kTimed = std::chrono::milliseconds(500);
constexpr int kMinPasses = 300;
constexpr int kRounds = 7;

// One page on a thread of its own, reading every message until the server closes.
class Page {
public:
    Page(uint16_t port, const std::string& token)
    {
        net::ip::tcp::endpoint at(net::ip::make_address_v4("127.0.0.1"), port);
        beast::get_lowest_layer(m_ws).connect(at);
        m_ws.set_option(websocket::stream_base::decorator([port](websocket::request_type& request) {
            request.set(beast::http::field::origin, "http://127.0.0.1:" + std::to_string(port));
        }));
        m_ws.read_message_max(0);
        m_ws.handshake("127.0.0.1:" + std::to_string(port), "/" + token + "/ws");
        m_thread = std::thread([this] {
            beast::flat_buffer buffer;
            boost::system::error_code ec;
            while (!ec) {
                buffer.clear();
                m_ws.read(buffer, ec);
                if (ec) break;
                // Read in place: a copy of each message would be the bench's own load on the machine.
                const std::string_view text(static_cast<const char*>(buffer.data().data()), buffer.size());
                // A page that fell behind catches up with a whole picture: an update too.
                const bool whole = text.starts_with(R"({"type":"scene")");
                if (whole || text.starts_with(R"({"type":"delta")")) {
                    m_updates.fetch_add(1);
                    if (whole) m_wholes.fetch_add(1);
                    m_bytes.fetch_add(static_cast<long long>(text.size()));
                }
            }
        });
    }
    ~Page() { m_thread.join(); }
    long long updates() const { return m_updates.load(); }
    long long wholes() const { return m_wholes.load(); }
    long long bytes() const { return m_bytes.load(); }

private:
    net::io_context m_io;
    websocket::stream<beast::tcp_stream> m_ws{m_io};
    std::atomic<long long> m_updates{0};
    std::atomic<long long> m_wholes{0};
    std::atomic<long long> m_bytes{0};
    std::thread m_thread;
};

std::vector<MDagPath> movers()
{
    std::vector<MDagPath> paths;
    for (MItDag it(MItDag::kDepthFirst, MFn::kTransform); !it.isDone(); it.next()) {
        MDagPath path;
        it.getPath(path);
        if (std::string(path.partialPathName().asChar()).rfind("mover", 0) == 0) paths.push_back(path);
    }
    return paths;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double msPerPass()
{
    const auto start = Clock::now();
    int passes = 0;
    while (passes < kMinPasses || Clock::now() - start < kTimed) {
        dvhost::idle::runPass();
        ++passes;
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / passes;
}

void BM_LiveViewMovingTransforms(benchmark::State& state)
{
    const auto count = static_cast<int>(state.range(0));
    dvhost::mel::execute("file -f -new");
    dvhost::mel::execute("for ($i = 0; $i < " + std::to_string(count) + "; ++$i) createNode transform -n (\"mover\" + $i);");
    const std::vector<MDagPath> paths = movers();
    if (paths.size() != static_cast<size_t>(count)) {
        state.SkipWithError("the scene does not have its transforms");
        return;
    }
    const dvhost::idle::HookId mover = dvhost::idle::addHook(dvhost::idle::Stage::Callbacks, [&paths] {
        for (const MDagPath& path : paths) MFnTransform(path).translateBy(MVector(0.001, 0, 0), MSpace::kTransform);
    });
    for (auto _ : state) {
        // Off, served and watched in turns, seven times. Each round's page
        // timing is compared with its own off timing, next to it in time, and
        // the median of those slowdowns is reported, so neither a slow moment
        // of the machine nor its load drifting over the run decides.
        std::vector<double> off, idle, withPage, slowdowns;
        long long updates = 0, wholes = 0, bytes = 0;
        double seconds = 0;
        for (int round = 0; round < kRounds; ++round) {
            // Every other round times the live view first: a machine getting
            // slower (or quicker) within a round favours neither side.
            const bool offFirst = round % 2 == 0;
            if (offFirst) off.push_back(msPerPass());
            dvhost::live::startLiveView(0);
            dvhost::live::Server& server = *dvhost::live::liveServer();
            idle.push_back(msPerPass());
            {
                Page page(server.port(), server.token());
                // The page has read its first whole picture before the timing starts.
                for (int i = 0; i < 100000 && page.updates() == 0; ++i) dvhost::idle::runPass();
                const long long before = page.updates(), wholesBefore = page.wholes(), bytesBefore = page.bytes();
                const auto start = Clock::now();
                withPage.push_back(msPerPass());
                seconds += std::chrono::duration<double>(Clock::now() - start).count();
                updates += page.updates() - before;
                wholes += page.wholes() - wholesBefore;
                bytes += page.bytes() - bytesBefore;
                dvhost::live::stopLiveView();
            }
            if (!offFirst) off.push_back(msPerPass());
            slowdowns.push_back(100.0 * (withPage.back() - off.back()) / off.back());
        }
        if (updates == 0) {
            state.SkipWithError("the page received no frames");
            break;
        }
        state.counters["pass_ms_off"] = median(off);
        state.counters["pass_ms_idle"] = median(idle);
        state.counters["pass_ms_page"] = median(withPage);
        state.counters["slowdown_pct"] = median(slowdowns);
        state.counters["updates_per_s"] = static_cast<double>(updates) / seconds;
        state.counters["wholes_per_s"] = static_cast<double>(wholes) / seconds;
        state.counters["frame_kb"] = static_cast<double>(bytes) / static_cast<double>(updates) / 1024.0;
    }
    dvhost::idle::removeHook(mover);
}

// How many moves a delta sends as a translation alone.
size_t translationsIn(const std::string& delta)
{
    size_t count = 0;
    for (size_t at = delta.find("\"t\":["); at != std::string::npos; at = delta.find("\"t\":[", at + 1)) ++count;
    return count;
}

// The parts of a frame of 10,000 transforms, all moved since the frame before.
void BM_Describe10kTransforms(benchmark::State& state)
{
    dvhost::mel::execute("file -f -new");
    dvhost::mel::execute("for ($i = 0; $i < " + std::to_string(kTransforms) + "; ++$i) createNode transform -n (\"mover\" + $i);");
    const dvhost::render::ViewOptions options = dvhost::live::frameViewOptions();
    const dvhost::render::ViewSelection selection = dvhost::render::ViewSelection::ofActiveSelection();
    dvhost::live::SceneModel model;
    model.apply(dvhost::live::wholeFrameOf(dvhost::render::describeActiveView(options)));
    model.takeDelta();
    if (model.objects().size() != kTransforms) {
        state.SkipWithError("the frame does not have its 10,000 transforms");
        return;
    }
    dvhost::scene::dirtied::watch();
    const std::vector<MDagPath> paths = movers();
    auto moveAll = [&paths] {
        for (const MDagPath& path : paths) MFnTransform(path).translateBy(MVector(0.001, 0, 0), MSpace::kTransform);
    };
    moveAll();
    dvhost::live::FrameChange moved = dvhost::live::changesOf(dvhost::scene::dirtied::take(), selection);
    if (moved.placed.size() != kTransforms) {
        state.SkipWithError("the change does not carry the moved transforms");
        dvhost::scene::dirtied::unwatch();
        return;
    }
    // Each round moves them on, so every matrix differs from the model's.
    double x = 0;
    auto moveModel = [&] {
        x += 1;
        for (dvhost::live::FramePlacement& p : moved.placed) p.world(3, 0) = x;
        dvhost::live::FrameChange change;
        change.placed = moved.placed;
        model.apply(std::move(change));
        return model.takeDelta();
    };
    if (state.range(0) == 2 && translationsIn(moveModel()) != static_cast<size_t>(kTransforms)) {
        state.SkipWithError("the delta does not carry each moved transform's translation");
        dvhost::scene::dirtied::unwatch();
        return;
    }
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0: benchmark::DoNotOptimize(dvhost::render::describeActiveView(options)); break;
        case 1:
            state.PauseTiming();
            moveAll();
            state.ResumeTiming();
            benchmark::DoNotOptimize(dvhost::live::changesOf(dvhost::scene::dirtied::take(), selection));
            break;
        default: benchmark::DoNotOptimize(moveModel());
        }
    }
    dvhost::scene::dirtied::unwatch();
}
// 0: describing the whole view (main thread, after the scene's layout or the
// selection changed); 1: describing what changed (main thread, every other
// frame); 2: the model taking the change in and writing the delta (server thread).
BENCHMARK(BM_Describe10kTransforms)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_LiveViewMovingTransforms)->Arg(kTransforms)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
