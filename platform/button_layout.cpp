// SPDX-License-Identifier: MIT
// GIO's headers name struct members "signals", which Qt defines as a macro:
// this file includes no Qt header.
#include "platform/button_layout.h"

#include <gio/gio.h>

#include <algorithm>

namespace quanvel::platform {
namespace {

constexpr const char* schemaId = "org.gnome.desktop.wm.preferences";
constexpr const char* layoutKey = "button-layout";

std::optional<FrameButton> buttonNamed(std::string_view name) {
    if (name == "minimize") {
        return FrameButton::minimise;
    }
    if (name == "close") {
        return FrameButton::close;
    }
    return std::nullopt;
}

bool contains(const ButtonLayout& layout, FrameButton button) {
    return std::ranges::find(layout.left, button) != layout.left.end() ||
           std::ranges::find(layout.right, button) != layout.right.end();
}

void addSide(std::string_view side, std::vector<FrameButton>& buttons, ButtonLayout& layout) {
    while (!side.empty()) {
        const std::size_t comma = side.find(',');
        const std::string_view name = side.substr(0, comma);
        side = comma == std::string_view::npos ? std::string_view() : side.substr(comma + 1);
        const std::optional<FrameButton> button = buttonNamed(name);
        if (button && !contains(layout, *button)) {
            buttons.push_back(*button);
        }
    }
}

}  // namespace

ButtonLayout defaultButtonLayout() { return {{}, {FrameButton::minimise, FrameButton::close}}; }

ButtonLayout parseButtonLayout(std::string_view layout) {
    ButtonLayout result;
    const std::size_t colon = layout.find(':');
    addSide(layout.substr(0, colon), result.left, result);
    if (colon != std::string_view::npos) {
        addSide(layout.substr(colon + 1), result.right, result);
    }
    if (!contains(result, FrameButton::close)) {
        result.right.push_back(FrameButton::close);
    }
    return result;
}

std::optional<std::string> desktopButtonLayout() {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (source == nullptr) {
        return std::nullopt;
    }
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, schemaId, TRUE);
    if (schema == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> layout;
    if (g_settings_schema_has_key(schema, layoutKey) != FALSE) {
        GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
        gchar* value = g_settings_get_string(settings, layoutKey);
        layout = value;
        g_free(value);
        g_object_unref(settings);
    }
    g_settings_schema_unref(schema);
    return layout;
}

ButtonLayout buttonLayoutOfDesktop() {
    const std::optional<std::string> setting = desktopButtonLayout();
    return setting ? parseButtonLayout(*setting) : defaultButtonLayout();
}

}  // namespace quanvel::platform
