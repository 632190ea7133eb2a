// SPDX-License-Identifier: MIT
// Prints the adder window's layout as JSON, for the end-to-end tests: each
// control under the name a screen reader gives it (its accessible name, or
// else its caption), with its place and size in device-independent pixels,
// and the client area's size. The tests take the layout from the program's
// own table through this, so that no copy of it can go stale.

#include <cstdio>
#include <string_view>

#include "window/control_table.h"

int main() {
    using namespace quanvel::window;
    std::printf(R"({"client": [%d, %d], "controls": {)", twipsToPixels(clientWidthTwips),
                twipsToPixels(clientHeightTwips));
    const char* separator = "";
    for (const ControlRow& row : controlTable) {
        const std::string_view name = row.accessibleName.empty() ? row.text : row.accessibleName;
        std::printf("%s\"%.*s\": [%d, %d, %d, %d]", separator, static_cast<int>(name.size()),
                    name.data(), twipsToPixels(row.bounds.left), twipsToPixels(row.bounds.top),
                    twipsToPixels(row.bounds.width), twipsToPixels(row.bounds.height));
        separator = ", ";
    }
    std::printf("}}\n");
    return 0;
}
