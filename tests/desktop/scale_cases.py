# SPDX-License-Identifier: MIT
"""Rows of the end-to-end table (end_to_end_table.py) about high DPI: at
QT_SCALE_FACTOR on X11 and at the output's scale on Wayland, the window
keeps its logical size and layout and is drawn at the scale's pixels."""

import math

from . import end_to_end_table as table
from .accessibility_tree import extents_in_window
from .end_to_end_table import LAYOUT, X11, case, whole_in_device_pixels
from .waiting import wait_until


@case("the window keeps its logical size and layout, drawn at the scale's pixels",
      scales=(2, 1.5))
def logical_size_at_scale(test):
    scale = test.scale
    program = test.start()
    # Qt draws at a fractional scale itself on X11, and on Wayland from Qt
    # 6.8; Qt 6.4 draws at the next whole scale there and the compositor
    # shrinks that.
    fractional = program.display.kind in X11 or program.display.draws_fractional_scales
    client_size = (whole_in_device_pixels(table.CLIENT_SIZE, scale) if fractional
                   else table.CLIENT_SIZE)
    # The compositor tells the window its scale once it is mapped, and the
    # window then takes its size at that scale.
    wait_until(lambda: program.window.client_size() == client_size, 10.0,
               f"the client area to be {client_size}", process=program.process)
    # AT-SPI may report positions in logical or in device pixels; either way
    # they must match the layout at one scale.
    frame_width = extents_in_window(program.frame)[2]
    reported_scale = frame_width / client_size[0]
    test.assertIn(reported_scale, (1, scale))
    for control, rectangle in LAYOUT.items():
        with test.subTest(control=control):
            test.assertEqual(extents_in_window(program.control(control)),
                             tuple(round(reported_scale * value) for value in rectangle))
    program.add("12", "30")
    program.wait_for_text("Resultado", "42")
    image = program.save_screenshot(f"scale-{scale:g}")
    # Drawn at the display's resolution: the logical size times the scale,
    # a whole number of pixels where the program draws at that scale, and
    # either way where the compositor shrinks a larger drawing.
    for drawn, logical in zip(image.size, client_size):
        exact = logical * scale
        test.assertIn(drawn, {round(exact)} if fractional else {math.floor(exact), math.ceil(exact)},
                      f"{image.size} is not {client_size} drawn at scale {scale}")
    if scale == int(scale):
        # Drawn by the program at that resolution, not drawn at 1 x and
        # enlarged by the compositor.
        test.assertGreater(image.detailed_blocks(int(scale)), 0,
                           "the window was drawn at 1 x and enlarged")
    elif program.display.draws_fractional_scales:
        # Sharp: drawn by the program at the output's own scale, in a buffer
        # of exactly the pixels shown, which the compositor puts on screen
        # as they are instead of shrinking a larger one.
        drawn_scale, buffers = program.display.drawn_scale_and_buffers()
        test.assertEqual(drawn_scale, scale, "the compositor's preferred scale")
        test.assertIn(tuple(round(side * scale) for side in client_size), buffers,
                      f"no buffer of the program's {sorted(buffers)} is drawn at scale {scale}")
