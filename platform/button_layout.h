// SPDX-License-Identifier: MIT
// Which buttons the drawn title bar shows, and on which side, as GNOME's own
// title bars do: from the desktop's org.gnome.desktop.wm.preferences
// button-layout ("appmenu:close" by default; the names before the colon go
// on the left, those after it on the right, in their order).
//
// Only the buttons the program's bar has are kept: minimise and close. Close
// is always kept: where a layout leaves it out, it goes at the right end, so
// that every window can be closed from its bar. It knows nothing of Qt.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quanvel::platform {

enum class FrameButton { minimise, close };

struct ButtonLayout {
    std::vector<FrameButton> left;
    std::vector<FrameButton> right;

    friend bool operator==(const ButtonLayout&, const ButtonLayout&) = default;
};

// Minimise and close on the right, where the desktop has no setting.
[[nodiscard]] ButtonLayout defaultButtonLayout();

// layout in GNOME's button-layout syntax; unknown names and repeats are
// skipped, as GNOME skips them.
[[nodiscard]] ButtonLayout parseButtonLayout(std::string_view layout);

// The desktop's setting read through GSettings, where GNOME's settings
// schema with that key is installed; nullopt elsewhere.
[[nodiscard]] std::optional<std::string> desktopButtonLayout();

// The layout the settings portal gave, else the desktop's through
// GSettings, else the default.
[[nodiscard]] ButtonLayout buttonLayoutOfDesktop(const std::optional<std::string>& fromPortal);

}  // namespace quanvel::platform
