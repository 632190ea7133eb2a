// SPDX-License-Identifier: MIT
#include "platform/button_layout.h"

#include <dlfcn.h>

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
    // GIO is loaded only here, where the settings portal has not answered,
    // so that no other start pays for it. Its C interface is stable across
    // GLib 2, and is declared here with opaque pointers.
    void* gio = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (gio == nullptr) {
        return std::nullopt;
    }
    const auto function = [gio]<typename Signature>(const char* name, Signature*& pointer) {
        pointer = reinterpret_cast<Signature*>(dlsym(gio, name));
        return pointer != nullptr;
    };
    void* (*sourceGetDefault)() = nullptr;
    void* (*sourceLookup)(void*, const char*, int) = nullptr;
    int (*schemaHasKey)(void*, const char*) = nullptr;
    void (*schemaUnref)(void*) = nullptr;
    void* (*settingsNewFull)(void*, void*, const char*) = nullptr;
    char* (*settingsGetString)(void*, const char*) = nullptr;
    void (*objectUnref)(void*) = nullptr;
    void (*free)(void*) = nullptr;
    if (!function("g_settings_schema_source_get_default", sourceGetDefault) ||
        !function("g_settings_schema_source_lookup", sourceLookup) ||
        !function("g_settings_schema_has_key", schemaHasKey) ||
        !function("g_settings_schema_unref", schemaUnref) ||
        !function("g_settings_new_full", settingsNewFull) ||
        !function("g_settings_get_string", settingsGetString) ||
        !function("g_object_unref", objectUnref) || !function("g_free", free)) {
        return std::nullopt;
    }
    void* source = sourceGetDefault();
    if (source == nullptr) {
        return std::nullopt;
    }
    void* schema = sourceLookup(source, schemaId, 1);
    if (schema == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> layout;
    if (schemaHasKey(schema, layoutKey) != 0) {
        void* settings = settingsNewFull(schema, nullptr, nullptr);
        char* value = settingsGetString(settings, layoutKey);
        layout = value;
        free(value);
        objectUnref(settings);
    }
    schemaUnref(schema);
    return layout;
}

ButtonLayout buttonLayoutOfDesktop(const std::optional<std::string>& fromPortal) {
    const std::optional<std::string> setting = fromPortal ? fromPortal : desktopButtonLayout();
    return setting ? parseButtonLayout(*setting) : defaultButtonLayout();
}

}  // namespace quanvel::platform
