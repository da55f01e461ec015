// @flow pages: their rows are paragraphs, laid out anew by the layout
// engine. A blank row ends a paragraph; a row indented by two or more
// blanks stays as written. A page taller than its window continues on
// pages titled "Title (2/3)", joined by the next-page step and by links at
// each page's foot (previous, next, and page 1 as the contents).
#pragma once

#include "tools/leafbook/io/diagnostics.h"
#include "tools/leafbook/source/source_model.h"

namespace leafwell {

// The width a @flow page with a fitted window lays its text out to.
inline constexpr int kFlowColumns = 60;

// Replaces each @flow page (by its own setting or the defaults) with its
// laid-out pages; other pages stay exactly as they are.
void FlowPages(SourceBook& book, Diagnostics& diagnostics);

}  // namespace leafwell
