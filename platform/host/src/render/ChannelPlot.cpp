/*
 * Turns a record of sampled channels into CSV text or into a line chart drawn with cairo. The
 * chart is laid out from the outside in: the legend's text is measured first, the plot area gets
 * the space left over, and the ranges of the samples then fix the mapping from time and value to
 * pixels. Grid, titles, lines and legend all use that layout, and later drawing covers earlier
 * drawing. Names and values are matched by position, and a sample that is not finite counts as
 * missing in both outputs.
 */
#include "render/ChannelPlot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace dvhost::render {
namespace {

struct Rgb {
    double r, g, b;
};

// Distinct on a dark ground, in the order channels are given.
constexpr Rgb kPalette[] = {{0.96, 0.42, 0.38}, {0.45, 0.85, 0.42}, {0.40, 0.62, 1.00}, {0.98, 0.80, 0.30},
                            {0.78, 0.52, 0.98}, {0.35, 0.86, 0.86}, {0.98, 0.58, 0.80}, {0.80, 0.80, 0.80}};

// Channels past the palette's length take its colours again, dashed, so no
// two lines look the same.
void dashFor(cairo_t* cr, size_t channel, double unit)
{
    if (channel < std::size(kPalette)) return;
    const double dash[] = {6 * unit, 3 * unit};
    cairo_set_dash(cr, dash, 2, 0);
}

// The fewest digits that read back as the same double, whatever the locale: 0.1 gives "0.1". Such
// text takes at most 24 characters, so the buffer is large enough.
std::string shortest(double value)
{
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

// A tick's label with as many decimals as the step needs.
std::string tickLabel(double value, double step)
{
    // A step of 0.5 gives one decimal and a step of 20 gives none. The small subtraction keeps
    // rounding noise in log10 from adding a decimal to steps such as 0.01.
    const int decimals = std::clamp(static_cast<int>(std::ceil(-std::log10(step) - 1e-9)), 0, 6);
    char buffer[48];
    // Adding steps can leave a tiny remainder where zero is meant; it is printed as zero, which
    // also avoids "-0.0".
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, std::abs(value) < step * 1e-6 ? 0.0 : value);
    return buffer;
}

// Starts inverted, with low above high, so the first finite value sets both ends and an untouched
// range can be recognised as empty.
struct Range {
    double low = std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::lowest();
    void take(double v)
    {
        // One NaN or infinity would otherwise spoil the scale for all channels.
        if (!std::isfinite(v)) return;
        low = std::min(low, v);
        high = std::max(high, v);
    }
    // A range with room: an empty one becomes 0..1, a flat one widens around its value.
    void settle(double padding)
    {
        if (low > high) low = 0, high = 1;
        // A flat range would make the pixel mapping divide by zero. All values at 20 give a half
        // width of 2, so 18 to 22, and a padding of 0.06 then makes it 17.76 to 22.24.
        if (high - low < 1e-12) {
            const double half = std::max(std::abs(low) * 0.1, 0.5);
            low -= half;
            high += half;
        }
        const double pad = (high - low) * padding;
        low -= pad;
        high += pad;
    }
};

// Places the inked box of the text, not its origin, against the point: alignment 0 puts the left
// or top edge there, 0.5 the centre, 1 the right or bottom edge. It measures with the current font
// size, so that must be set first.
void text(cairo_t* cr, double x, double y, const std::string& s, double alignX, double alignY)
{
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    cairo_move_to(cr, x - e.width * alignX - e.x_bearing, y - e.height * alignY - e.y_bearing);
    cairo_show_text(cr, s.c_str());
}

} // namespace

// Ticks at multiples of 1, 2 or 5 times a power of ten. The step is rounded up, so there are at
// most wanted + 1 ticks: 0 to 10 with 4 wanted gives a rough step of 2.5, a step of 5 and ticks 0,
// 5, 10.
std::vector<double> niceTicks(double low, double high, int wanted)
{
    std::vector<double> ticks;
    if (!(high > low) || wanted < 1) return ticks;
    const double rough = (high - low) / wanted;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = power;
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= rough) {
            step = m * power;
            break;
        }
    // The tolerances keep a tick that lies on either end of the range when rounding puts it
    // slightly outside.
    for (double t = std::ceil(low / step - 1e-9) * step; t <= high + step * 1e-9; t += step) ticks.push_back(t);
    return ticks;
}

std::string channelCsv(const ChannelRecord& record)
{
    std::string out = "time";
    for (const std::string& name : record.names) out += "," + name;
    out += "\n";
    for (size_t i = 0; i < record.times.size(); ++i) {
        out += shortest(record.times[i]);
        for (const auto& channel : record.values) {
            out += ",";
            // A missing or short channel leaves its cell empty but keeps the comma, so later
            // columns stay in place.
            if (i < channel.size() && std::isfinite(channel[i])) out += shortest(channel[i]);
        }
        out += "\n";
    }
    return out;
}

void drawChannelPlot(Picture& picture, const ChannelRecord& record)
{
    cairo_t* cr = picture.context();
    const double w = picture.width(), h = picture.height();
    const double unit = std::clamp(h / 540.0, 0.5, 4.0); // sizes scale with the picture
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0.15, 0.155, 0.165);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);

    // The legend sits right of the plot, so it never hides a line.
    cairo_set_font_size(cr, 12 * unit);
    // Measured at the same font size the legend is drawn with below; changing one without the
    // other would make names overrun the box.
    double widest = 0;
    for (const std::string& name : record.names) {
        cairo_text_extents_t e;
        cairo_text_extents(cr, name.c_str(), &e);
        widest = std::max(widest, e.x_advance);
    }
    const double row = 18 * unit, swatch = 18 * unit, pad = 8 * unit;
    const double boxW = widest + swatch + pad * 3;
    // The right margin holds the legend box, a gap of 14 units before it and 20 units after it.
    const double left = 78 * unit, right = boxW + 34 * unit, top = 44 * unit, bottom = 58 * unit;
    // Keeps the area positive when the picture is smaller than its margins.
    const double plotW = std::max(1.0, w - left - right), plotH = std::max(1.0, h - top - bottom);

    Range time, value;
    for (double t : record.times) time.take(t);
    for (const auto& channel : record.values)
        for (double v : channel) value.take(v);
    // Without samples the time range is still inverted; it becomes 0 here and 0 to 1 on the next
    // line, so px never divides by zero. Time gets no padding, so lines start at the left edge.
    if (time.low > time.high) time.low = time.high = 0;
    if (time.high - time.low < 1e-9) time.high = time.low + 1.0;
    value.settle(0.06);
    auto px = [&](double t) { return left + (t - time.low) / (time.high - time.low) * plotW; };
    // Flipped, because cairo's y grows downwards: the highest value lands on top.
    auto py = [&](double v) { return top + (value.high - v) / (value.high - value.low) * plotH; };

    // The plot area, its grid and ticks.
    cairo_rectangle(cr, left, top, plotW, plotH);
    cairo_set_source_rgb(cr, 0.19, 0.20, 0.215);
    cairo_fill(cr);
    cairo_set_font_size(cr, 12 * unit);
    cairo_set_line_width(cr, 1.0 * unit);
    // About one tick per 90 units of width, so labels keep apart: a plot 900 wide at unit 1 asks
    // for 10.
    const std::vector<double> timeTicks = niceTicks(time.low, time.high, std::max(2, static_cast<int>(plotW / (90 * unit))));
    const std::vector<double> valueTicks = niceTicks(value.low, value.high, std::max(2, static_cast<int>(plotH / (60 * unit))));
    const double timeStep = timeTicks.size() > 1 ? timeTicks[1] - timeTicks[0] : 1.0;
    const double valueStep = valueTicks.size() > 1 ? valueTicks[1] - valueTicks[0] : 1.0;
    for (double t : timeTicks) {
        cairo_set_source_rgba(cr, 1, 1, 1, 0.08);
        // At unit 1, the half pixel centres the line on a pixel column, so it stays sharp instead
        // of spreading over two.
        cairo_move_to(cr, std::round(px(t)) + 0.5, top);
        cairo_line_to(cr, std::round(px(t)) + 0.5, top + plotH);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.75, 0.76, 0.78);
        text(cr, px(t), top + plotH + 8 * unit, tickLabel(t, timeStep), 0.5, 0.0);
    }
    for (double v : valueTicks) {
        // The line at zero is drawn brighter than the rest of the grid.
        cairo_set_source_rgba(cr, 1, 1, 1, std::abs(v) < valueStep * 1e-6 ? 0.25 : 0.08);
        cairo_move_to(cr, left, std::round(py(v)) + 0.5);
        cairo_line_to(cr, left + plotW, std::round(py(v)) + 0.5);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.75, 0.76, 0.78);
        text(cr, left - 8 * unit, py(v), tickLabel(v, valueStep), 1.0, 0.5);
    }
    cairo_set_source_rgb(cr, 0.55, 0.56, 0.58);
    cairo_rectangle(cr, left + 0.5, top + 0.5, plotW - 1, plotH - 1);
    cairo_stroke(cr);

    // Axis titles and the plot's title.
    cairo_set_font_size(cr, 13 * unit);
    cairo_set_source_rgb(cr, 0.85, 0.86, 0.88);
    text(cr, left + plotW / 2, h - 10 * unit, "time (s)", 0.5, 1.0);
    cairo_save(cr);
    // The origin moves first and turns second, so the text, centred on it, reads upwards beside
    // the plot.
    cairo_translate(cr, 18 * unit, top + plotH / 2);
    cairo_rotate(cr, -M_PI / 2);
    text(cr, 0, 0, "value (cm, degrees)", 0.5, 0.5);
    cairo_restore(cr);
    cairo_set_font_size(cr, 15 * unit);
    text(cr, left, top / 2, "Channels over " + tickLabel(time.high - time.low, 0.01) + " s, " +
                                std::to_string(record.times.size()) + " samples", 0.0, 0.5);

    // The channels, clipped to the plot area; unread samples break the line.
    cairo_save(cr);
    cairo_rectangle(cr, left, top, plotW, plotH);
    cairo_clip(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (size_t c = 0; c < record.values.size(); ++c) {
        const Rgb& colour = kPalette[c % std::size(kPalette)];
        const auto& channel = record.values[c];
        bool drawing = false;
        for (size_t i = 0; i < channel.size() && i < record.times.size(); ++i) {
            if (!std::isfinite(channel[i])) {
                // The next finite sample starts a new piece: samples 1, NaN, 3, 4 draw only the
                // line from 3 to 4.
                drawing = false;
                continue;
            }
            if (drawing) cairo_line_to(cr, px(record.times[i]), py(channel[i]));
            else cairo_move_to(cr, px(record.times[i]), py(channel[i]));
            drawing = true;
        }
        cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
        cairo_set_line_width(cr, 2.0 * unit);
        dashFor(cr, c, unit);
        // One stroke for the whole channel, which also empties the path for the next one.
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
        // A path with a single point strokes nothing, so a record of one sample is shown as dots.
        if (record.times.size() == 1 && !channel.empty() && std::isfinite(channel[0])) {
            cairo_arc(cr, px(record.times[0]), py(channel[0]), 3 * unit, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    }
    // Drops the clip, which would otherwise hide the legend, since that lies outside the plot
    // area.
    cairo_restore(cr);

    // The legend, beside the plot's top right corner.
    cairo_set_font_size(cr, 12 * unit);
    const double boxH = row * record.names.size() + pad * 2;
    const double bx = left + plotW + 14 * unit, by = top;
    cairo_rectangle(cr, bx, by, boxW, boxH);
    cairo_set_source_rgba(cr, 0.12, 0.125, 0.135, 0.85);
    // Keeps the rectangle as the path so that the stroke below can outline it.
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.2);
    cairo_set_line_width(cr, 1.0 * unit);
    cairo_stroke(cr);
    for (size_t c = 0; c < record.names.size(); ++c) {
        const Rgb& colour = kPalette[c % std::size(kPalette)];
        const double y = by + pad + row * (c + 0.5);
        cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
        cairo_set_line_width(cr, 2.5 * unit);
        // The swatch is 18 units long, room for two dashes of 6 with their gaps of 3, so a dashed
        // channel can be recognised.
        dashFor(cr, c, unit);
        cairo_move_to(cr, bx + pad, y);
        cairo_line_to(cr, bx + pad + swatch, y);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
        cairo_set_source_rgb(cr, 0.88, 0.89, 0.9);
        text(cr, bx + pad * 2 + swatch, y, record.names[c], 0.0, 0.5);
    }
    cairo_restore(cr);
}

} // namespace dvhost::render
