#include "tools/leafbook/source/colours.h"

#include <array>
#include <charconv>

namespace leafwell {
namespace {

constexpr std::array<std::string_view, 16> kNames = {
    "black",     "blue",          "green",     "cyan",       "red",         "magenta",
    "brown",     "light-grey",    "dark-grey", "light-blue", "light-green", "light-cyan",
    "light-red", "light-magenta", "yellow",    "white"};

std::string Normalised(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == '-' || c == '_') continue;
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  for (size_t at; (at = out.find("gray")) != std::string::npos;) out.replace(at, 4, "grey");
  return out;
}

}  // namespace

std::optional<uint8_t> ColourByName(std::string_view name) {
  const std::string wanted = Normalised(name);
  if (wanted == "grey") return 7;
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (Normalised(kNames[i]) == wanted) return static_cast<uint8_t>(i);
  }
  return std::nullopt;
}

std::string_view ColourName(uint8_t colour) { return kNames[colour & 15]; }

std::optional<int> ParseNumber(std::string_view text, int max) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < 0 || value > max) return std::nullopt;
  return value;
}

std::optional<uint8_t> ParseAttribute(const std::vector<std::string>& words, std::string& error) {
  if (words.size() == 1) {
    if (const auto number = ParseNumber(words[0], 255)) return static_cast<uint8_t>(*number);
  }
  if (words.size() != 3 || words[1] != "on") {
    error =
        "a colour is written FOREGROUND on BACKGROUND (\"yellow on blue\") or as a number "
        "0..255";
    return std::nullopt;
  }
  const auto foreground = ColourByName(words[0]);
  const auto background = ColourByName(words[2]);
  for (const auto& [colour, word] : {std::pair{foreground, words[0]}, {background, words[2]}}) {
    if (!colour) {
      error = "unknown colour \"" + word + "\"";
      return std::nullopt;
    }
  }
  return static_cast<uint8_t>(*foreground | ((*background & 7) << 4) | ((*background & 8) << 4));
}

std::string AttributeText(uint8_t attribute) {
  const uint8_t background = ((attribute >> 4) & 7) | ((attribute >> 4) & 8);
  return std::string(ColourName(attribute & 15)) + " on " + std::string(ColourName(background));
}

}  // namespace leafwell
