// plotChannels: attributes recorded at every idle pass while a session plays,
// drawn as a line plot and written as CSV.
//
//   plotChannels -f FILE.png [-csv FILE.csv] [-w W] [-h H] ATTRIBUTE...
//       starts: takes the first sample at once (and writes the files with it, so
//       a bad path is this command's error), then one sample at the end of every
//       idle pass until
//   plotChannels -finish
//       which stops and writes the plot (and the CSV) of every sample. Returns
//       the plot's path.
//   plotChannels -q
//       the plot being recorded, "" when none is.
// A compound (box.translate) gives one channel per child. Values are as getAttr
// shows them: angles in degrees. A channel that can no longer be read (its node
// was deleted) has gaps from then on.
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>

#include "core/Init.h"
#include "core/Messages.h"
#include "core/ReplaceFile.h"
#include "render/ChannelPlot.h"
#include "render/PassHook.h"
#include "render/Recordings.h"
#include "scene/graph/Graph.h"
#include "scene/graph/PlugPath.h"
#include "scene/commands/CommandSupport.h"

namespace dvhost::render {
namespace {

constexpr int kDefaultPlotWidth = 960;
constexpr int kDefaultPlotHeight = 540;

struct Channel {
    std::weak_ptr<scene::Node> node;
    std::string attributePath;
};

struct Plot {
    std::string file;
    std::string csv;
    int width = kDefaultPlotWidth;
    int height = kDefaultPlotHeight;
    std::vector<Channel> channels;
    ChannelRecord record;
    std::chrono::steady_clock::time_point start;
    std::unique_ptr<PassHook> hook;
};

std::optional<Plot> g_plot;

double readChannel(const Channel& channel)
{
    scene::NodePtr node = channel.node.lock();
    if (!node || !node->alive()) return std::nan("");
    try {
        const scene::PlugRef leaf = scene::resolvePlug(node, channel.attributePath);
        return scene::toDouble(scene::shownValue(*leaf.attribute, scene::getValue(leaf)));
    } catch (const scene::SceneError&) {
        return std::nan("");
    }
}

void sample(Plot& plot)
{
    const auto now = std::chrono::steady_clock::now();
    if (plot.record.times.empty()) plot.start = now;
    plot.record.times.push_back(std::chrono::duration<double>(now - plot.start).count());
    for (size_t c = 0; c < plot.channels.size(); ++c) plot.record.values[c].push_back(readChannel(plot.channels[c]));
}

// Throws SceneError when a file cannot be written.
void writeFiles(Plot& plot)
{
    Picture picture(plot.width, plot.height);
    drawChannelPlot(picture, plot.record);
    picture.save(plot.file);
    if (plot.csv.empty()) return;
    if (std::string why = replaceFile(plot.csv, channelCsv(plot.record)); !why.empty())
        throw scene::SceneError("cannot write \"" + plot.csv + "\": " + why);
}

// The numeric leaves the names give, each checked; throws SceneError naming the first bad one.
void addChannels(Plot& plot, const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        const scene::PlugRef plug = scene::resolveSinglePlugName(name);
        for (const scene::PlugRef& leaf : scene::leavesOf(plug)) {
            if (!scene::isNumeric(scene::getValue(leaf)))
                throw scene::SceneError(leaf.name() + " is not a number and cannot be plotted");
            plot.channels.push_back({leaf.node, leaf.attributePath()});
            plot.record.names.push_back(leaf.name());
        }
    }
    plot.record.values.resize(plot.channels.size());
}

int sizeFlag(const mel::CommandCall& call, const char* name, int fallback)
{
    const int value = call.has(name) ? call.flag(name)[0].asInt() : fallback;
    checkImageSize(name, value);
    return value;
}

void start(mel::CommandCall& call)
{
    if (g_plot)
        throw scene::SceneError("already recording " + g_plot->file + "; end it with \"plotChannels -finish\"");
    const std::vector<std::string> names = call.stringArgs();
    if (names.empty()) throw scene::SceneError("name the attributes to plot");
    Plot plot;
    plot.file = call.flag("file")[0].asString();
    if (plot.file.empty()) throw scene::SceneError("-file needs the PNG to write");
    if (call.has("csvFile")) {
        plot.csv = call.flag("csvFile")[0].asString();
        if (plot.csv.empty()) throw scene::SceneError("-csv needs the file to write");
    }
    plot.width = sizeFlag(call, "width", kDefaultPlotWidth);
    plot.height = sizeFlag(call, "height", kDefaultPlotHeight);
    addChannels(plot, names);
    sample(plot);
    writeFiles(plot);
    g_plot = std::move(plot);
    g_plot->hook = std::make_unique<PassHook>([] { sample(*g_plot); });
    call.result = g_plot->file;
}

// Stops the recording and writes its files; returns the plot's path.
std::string finish()
{
    if (!g_plot) throw scene::SceneError("nothing is being recorded; start with \"plotChannels -f FILE.png ATTRIBUTE...\"");
    Plot plot = std::move(*g_plot);
    g_plot.reset();
    plot.hook.reset();
    writeFiles(plot);
    return plot.file;
}

void plotChannelsCommand(mel::CommandCall& call)
{
    scene::guarded(call, [&] {
        if (call.query()) {
            call.result = g_plot ? g_plot->file : std::string();
            return;
        }
        if (call.has("finish")) {
            if (call.has("file") || !call.args.empty())
                throw scene::SceneError("-finish takes no file and no attributes");
            call.result = finish();
            return;
        }
        if (!call.has("file")) throw scene::SceneError("give -file FILE.png and the attributes to start, or -finish to end");
        start(call);
    });
}

const InitHook registerRow(InitStage::Commands, [] {
    mel::CommandTable::instance().add(
        {.name = "plotChannels",
         .usage = "plotChannels -f FILE.png [-csv FILE.csv] [-w WIDTH] [-h HEIGHT] ATTRIBUTE... | plotChannels -finish "
                  "| plotChannels -q",
         .flags = {{"f", "file", {mel::ArgType::String}},
                   {"csv", "csvFile", {mel::ArgType::String}},
                   {"w", "width", {mel::ArgType::Int}},
                   {"h", "height", {mel::ArgType::Int}},
                   {"fin", "finish", {}},
                   {"q", "query", {}}},
         .handler = plotChannelsCommand});
});

} // namespace

void finishPlotAtExit()
{
    if (!g_plot) return;
    try {
        messages::info("plotChannels: wrote " + finish());
    } catch (const scene::SceneError& e) {
        messages::error("plotChannels: " + std::string(e.what()));
    }
}

} // namespace dvhost::render
