#include "live/PageInput.h"

#include <cmath>

#include <nlohmann/json.hpp>
#include <quelmar_inject.h>

#include "live/JsonText.h"

namespace dvhost::live {
namespace {

using nlohmann::json;

// The device library refuses axes beyond this (real axes are 16-bit); checked
// here first so a page's bad value is answered to the page, not reported by
// the library as the host's error.
constexpr double kAxisLimit = 1'000'000.0;
// A report covering more than this is clamped by the library anyway; beyond it
// the value is not a report period but a mistake.
constexpr double kPeriodLimit = 10.0;
constexpr int kButtons = 6;

std::string injected(int32_t result, std::string_view what)
{
    if (result == QM_OK) return {};
    return errorMessage(std::string(what) + ": the device library refused it: " + qm_last_error());
}

std::string noController()
{
    return errorMessage("no controller takes the page's input: the device's source is not \"inject\" "
                        "(or the plug-in is not loaded)");
}

std::string axesMessage(const json& message)
{
    const auto axes = message.find("axes");
    if (axes == message.end() || !axes->is_array() || axes->size() != 6)
        return errorMessage("axes: \"axes\" must be an array of 6 numbers (tx, ty, tz, rx, ry, rz)");
    double values[6];
    for (size_t i = 0; i < 6; ++i) {
        const json& v = (*axes)[i];
        if (!v.is_number() || !std::isfinite(v.get<double>()) || std::abs(v.get<double>()) > kAxisLimit)
            return errorMessage("axes: axis " + std::to_string(i + 1) + " must be a number within +-1000000");
        values[i] = v.get<double>();
    }
    double period = 0.0;
    if (const auto p = message.find("period"); p != message.end()) {
        if (!p->is_number() || !std::isfinite(p->get<double>()) || p->get<double>() < 0.0 ||
            p->get<double>() > kPeriodLimit)
            return errorMessage("axes: \"period\" must be a number of seconds from 0 to 10");
        period = p->get<double>();
    }
    if (qm_inject_targets() == 0) return noController();
    return injected(qm_inject_axes(values, period), "axes");
}

std::string buttonMessage(const json& message)
{
    const auto button = message.find("button");
    const auto pressed = message.find("pressed");
    if (button == message.end() || !button->is_number_integer() || button->get<int64_t>() < 1 ||
        button->get<int64_t>() > kButtons)
        return errorMessage("button: \"button\" must be a whole number from 1 to 6");
    if (pressed == message.end() || !pressed->is_boolean())
        return errorMessage("button: \"pressed\" must be true or false");
    if (qm_inject_targets() == 0) return noController();
    const auto number = static_cast<int32_t>(button->get<int64_t>());
    return injected(pressed->get<bool>() ? qm_inject_press(number) : qm_inject_release(number), "button");
}

} // namespace

std::string errorMessage(std::string_view text)
{
    JsonText out;
    out.open('{');
    out.key("type").string("error");
    out.key("message").string(text);
    out.close('}');
    return out.take();
}

std::string handlePageMessage(std::string_view text)
{
    const json message = json::parse(text, nullptr, false);
    if (message.is_discarded() || !message.is_object()) return errorMessage("a message must be a JSON object");
    const auto type = message.find("type");
    if (type == message.end() || !type->is_string()) return errorMessage("a message needs a \"type\" text");
    const std::string& name = type->get_ref<const std::string&>();
    if (name == "axes") return axesMessage(message);
    if (name == "button") return buttonMessage(message);
    return errorMessage("unknown message type \"" + name + "\" (axes or button)");
}

} // namespace dvhost::live
