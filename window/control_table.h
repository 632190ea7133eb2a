// SPDX-License-Identifier: MIT
// The adder window's controls as data: one row a control, with its kind, its
// text, its place and size in twips, its tab index and its other settings.
// The window builds its controls from this table and from nothing else, so the
// layout can be read, and checked, in one place.
//
// This header holds no widgets and no behaviour: the window binds each
// button's Click to its command itself.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace quanvel::window {

// A twip is 1/1440 inch; at 96 dots per inch a pixel is 15 twips. Positions
// are in Qt's device-independent pixels, so Qt scales them on high-DPI screens.
inline constexpr int twipsPerPixel = 15;

constexpr int twipsToPixels(int twips) { return twips / twipsPerPixel; }

// The same at the desktop's text scale, where the layout grows with the
// text: rounded to the nearest pixel. Callers round a control's edges, not
// its size, so that neighbours that meet in twips still meet in pixels.
constexpr int twipsToPixels(int twips, double textScale) {
    const double pixels = twips * textScale / twipsPerPixel;
    return static_cast<int>(pixels < 0 ? pixels - 0.5 : pixels + 0.5);
}

struct TwipRect {
    int left;
    int top;
    int width;
    int height;
};

// The kind picks the widget class. Both box kinds are single-line text
// boxes: an operand box is enabled and typed into; the result box is
// disabled, and only the commands write it.
enum class ControlKind { operandBox, resultBox, label, button };

struct ControlRow {
    std::string_view name;
    ControlKind kind;
    std::string_view text;  // UTF-8
    TwipRect bounds;
    int tabIndex;
    // Text boxes and labels use the window's 12-point face; buttons keep the
    // platform's default font.
    bool largeFont = false;
    // What a screen reader says for a text box, which has no caption of its own.
    std::string_view accessibleName = {};
};

// The family the text boxes and labels ask for, and the face that stands in
// for it where it is missing, which it is on nearly every Linux desktop.
// Liberation Sans Narrow is the metric twin of Arial Narrow, from the family
// that Linux desktops already put in place of Microsoft's Arial, so it reads
// as the plain sans of the desktop programs this window is modelled on. Above
// all it is narrow enough: at 12 points the widest Integer, "-32768", takes 41
// pixels of the 57-pixel box's 49 to 51 pixels of text area (the style
// decides), where DejaVu Sans takes 57 and even Liberation Sans takes 50. A
// wider face makes a box scroll to the end of its text and hide the minus sign
// of a negative number.
inline constexpr char largeFontFamily[] = "MS Sans Serif";
inline constexpr char largeFontStandIn[] = "Liberation Sans Narrow";

// The window's client area, which has a fixed size.
inline constexpr int clientWidthTwips = 3870;
inline constexpr int clientHeightTwips = 1575;

// Rows are in tab-index order: the order of creation is the focus order.
// clang-format off
inline constexpr std::array<ControlRow, 8> controlTable{{
    {.name = "txtOp1", .kind = ControlKind::operandBox, .text = "",
     .bounds = {240, 240, 855, 450}, .tabIndex = 0, .largeFont = true,
     .accessibleName = "Operando 1"},
    {.name = "txtOp2", .kind = ControlKind::operandBox, .text = "",
     .bounds = {1440, 240, 855, 450}, .tabIndex = 1, .largeFont = true,
     .accessibleName = "Operando 2"},
    {.name = "Label1", .kind = ControlKind::label, .text = "+",
     .bounds = {1200, 360, 255, 375}, .tabIndex = 2, .largeFont = true},
    {.name = "Label2", .kind = ControlKind::label, .text = "=",
     .bounds = {2400, 360, 255, 375}, .tabIndex = 3, .largeFont = true},
    {.name = "txtRes", .kind = ControlKind::resultBox, .text = "",
     .bounds = {2760, 240, 855, 450}, .tabIndex = 4, .largeFont = true,
     .accessibleName = "Resultado"},
    {.name = "cmdSum", .kind = ControlKind::button, .text = "Sumar",
     .bounds = {240, 960, 975, 375}, .tabIndex = 5},
    {.name = "cmdBorrar", .kind = ControlKind::button, .text = "Borrar",
     .bounds = {1440, 960, 975, 375}, .tabIndex = 6},
    {.name = "cmdSalir", .kind = ControlKind::button, .text = "Salir",
     .bounds = {2640, 960, 975, 375}, .tabIndex = 7},
}};
// clang-format on

static_assert(std::ranges::is_sorted(controlTable, {}, &ControlRow::tabIndex),
              "controls are created, and so focused, in the order of their rows");
static_assert(std::ranges::all_of(controlTable,
                                  [](const ControlRow& row) {
                                      const TwipRect& r = row.bounds;
                                      return r.left % twipsPerPixel == 0 &&
                                             r.top % twipsPerPixel == 0 &&
                                             r.width % twipsPerPixel == 0 &&
                                             r.height % twipsPerPixel == 0;
                                  }),
              "every position and size falls on a whole pixel");
static_assert(clientWidthTwips % twipsPerPixel == 0 && clientHeightTwips % twipsPerPixel == 0);

}  // namespace quanvel::window
