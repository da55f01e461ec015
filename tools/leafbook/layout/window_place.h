// Where a page's window goes when the source leaves it to leafbook: the size
// that fits the text and the centred position. build makes them; unpack
// recognises them, so that an unpacked page keeps growing with its text.
#pragma once

namespace leafwell {

struct WindowExtent {
  int rows = 0, columns = 0;
};

// The smallest window for rows whose longest text has widest characters,
// with links reaching down to lowest_link_row and across to widest (a link's
// last character counts): one blank column on either side of the text.
WindowExtent FitWindow(int text_rows, int widest, int lowest_link_row);

struct WindowCorner {
  int top = 0, left = 0;
};

// The frame's top-left corner that centres the window on the screen, its
// shadow (one row below, two columns right) counted in.
WindowCorner CentredWindow(WindowExtent size, bool shadow);

}  // namespace leafwell
