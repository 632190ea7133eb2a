// SPDX-License-Identifier: MIT
// GNOME's button-layout read into the drawn bar's buttons: each side in its
// order, only the buttons the bar has, and close kept whatever the layout.

#include "platform/button_layout.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using quanvel::platform::ButtonLayout;
using quanvel::platform::FrameButton;
using quanvel::platform::parseButtonLayout;

constexpr FrameButton minimise = FrameButton::minimise;
constexpr FrameButton close = FrameButton::close;

struct LayoutCase {
    const char* name;
    const char* setting;
    ButtonLayout expected;
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class ButtonLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(ButtonLayoutTest, KeepsTheBarsButtonsOnTheirSides) {
    EXPECT_EQ(parseButtonLayout(GetParam().setting), GetParam().expected)
        << "button-layout '" << GetParam().setting << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ButtonLayoutTest,
    testing::Values(LayoutCase{"gnome_default_close_only", "appmenu:close", {{}, {close}}},
                    LayoutCase{"both_on_the_left", "close,minimize:", {{close, minimise}, {}}},
                    LayoutCase{"both_on_the_right", ":minimize,close", {{}, {minimise, close}}},
                    LayoutCase{"unknown_names_skipped",
                               "menu,icon:minimize,maximize,spacer,close",
                               {{}, {minimise, close}}},
                    LayoutCase{"no_colon_is_all_left", "close,minimize", {{close, minimise}, {}}},
                    LayoutCase{
                        "a_repeat_is_skipped", "close:minimize,close", {{close}, {minimise}}},
                    LayoutCase{"close_left_out_goes_right", "minimize:", {{minimise}, {close}}},
                    LayoutCase{"empty_keeps_close", "", {{}, {close}}}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

}  // namespace
