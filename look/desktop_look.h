// SPDX-License-Identifier: MIT
// What the desktop asks of the program's look, in one vocabulary from the
// settings portal's reader (platform/desktop_settings.h) to the window that
// applies it (window/appearance.h, window/text_scale.h,
// window/cursor_blink.h): a colour scheme, high contrast, a text scale, and
// the text cursor's blink.
//
// A value and nothing more, in plain C++: it reads no setting and applies
// none, so that both layers share it without Qt Widgets and without one
// reaching into the other.
#pragma once

#include <optional>

namespace quanvel::look {

// unspecified: no desktop has said anything, and Qt's own look stays;
// light: the desktop's scheme is light, or it prefers neither.
enum class ColourScheme { unspecified, light, dark };

struct DesktopLook {
    ColourScheme scheme = ColourScheme::unspecified;
    bool highContrast = false;
    // The desktop's text scaling, beyond what the display server has
    // already applied (X11's Xft.dpi, which GNOME raises with it).
    double textScale = 1.0;
    // The text cursor's blink: one whole cycle (shown, then hidden) in
    // milliseconds, or 0 where the cursor stays still. Nothing where the
    // desktop says nothing, and Qt's own blink stays.
    std::optional<int> cursorFlashMs = std::nullopt;

    friend bool operator==(const DesktopLook&, const DesktopLook&) = default;
};

// Whether two looks ask for the same colours, whatever their text sizes: a
// new text size alone needs no new palette.
constexpr bool sameColours(const DesktopLook& first, const DesktopLook& second) {
    return first.scheme == second.scheme && first.highContrast == second.highContrast;
}

}  // namespace quanvel::look
