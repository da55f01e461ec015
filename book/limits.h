// The limits of the book format: what a book must keep so that the viewer
// shows it as intended, and the screen the format is laid out for. The viewer
// sizes its tables by them (and clips a book that breaks them); the authoring
// tool checks every book against them.
#pragma once

namespace leafwell {

inline constexpr int kMaxPages = 3277;        // (p - 1) * 10 stays a signed 16-bit value
inline constexpr int kMaxGlobalLinks = 4096;  // (n - 1) * 8 stays a signed 16-bit value
inline constexpr int kMaxRows = 23;           // text rows of a page window
inline constexpr int kMinColumns = 2;
inline constexpr int kMaxColumns = 78;     // the window with its frame fits 80 columns
inline constexpr int kMaxPageLinks = 255;  // a page's link count is one byte
inline constexpr int kMaxCodedLine = 255;  // a coded line's length is one byte
inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

}  // namespace leafwell
