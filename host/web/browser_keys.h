// The browser's keys as the PC keyboard BIOS gives them: the key names of
// the browser's keyboard events for the keys without a character, and typed
// characters, each with its modifiers, turned into character byte and scan
// code through the same table the terminal uses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "codepage/code_page.h"
#include "keyboard/bios_keys.h"
#include "pc/pc.h"

namespace leafwell {

// The key names the page hands over by number, blank-separated, in the order
// of their numbers ("ArrowUp ArrowDown ...").
std::string BrowserKeyNames();

// The key with that number in BrowserKeyNames, or nothing for another number.
std::optional<KeyStroke> NamedBrowserKey(uint32_t number, Modifiers modifiers);

// A typed character, as a byte of the book's code page beyond ASCII. Ctrl and
// Alt together are AltGr, which only chooses the character. Nothing when the
// PC has no code for it.
std::optional<KeyStroke> CharacterBrowserKey(char32_t character, Modifiers modifiers,
                                             const CodePage& code_page);

}  // namespace leafwell
