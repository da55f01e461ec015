#include "tools/leafbook/markdown/markdown_text.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

#include "codepage/cp437.h"
#include "codepage/text.h"

namespace leafwell {
namespace {

struct NamedEntity {
  std::string_view name;
  char32_t character;
};

// The names documents use; the rest of the HTML list is rare in Markdown.
constexpr NamedEntity kEntities[] = {
    {"amp", U'&'},     {"lt", U'<'},      {"gt", U'>'},       {"quot", U'"'},    {"apos", U'\''},
    {"nbsp", 0xA0},    {"copy", 0xA9},    {"reg", 0xAE},      {"trade", 0x2122}, {"hellip", 0x2026},
    {"mdash", 0x2014}, {"ndash", 0x2013}, {"lsquo", 0x2018},  {"rsquo", 0x2019}, {"ldquo", 0x201C},
    {"rdquo", 0x201D}, {"laquo", 0xAB},   {"raquo", 0xBB},    {"times", 0xD7},   {"divide", 0xF7},
    {"deg", 0xB0},     {"plusmn", 0xB1},  {"middot", 0xB7},   {"bull", 0x2022},  {"larr", 0x2190},
    {"rarr", 0x2192},  {"uarr", 0x2191},  {"darr", 0x2193},   {"harr", 0x2194},  {"le", 0x2264},
    {"ge", 0x2265},    {"ne", 0x2260},    {"para", 0xB6},     {"sect", 0xA7},    {"euro", 0x20AC},
    {"pound", 0xA3},   {"yen", 0xA5},     {"cent", 0xA2},     {"micro", 0xB5},   {"shy", 0xAD},
    {"emsp", 0x2003},  {"ensp", 0x2002},  {"thinsp", 0x2009}, {"check", 0x2713}, {"iexcl", 0xA1},
    {"iquest", 0xBF},  {"szlig", 0xDF},   {"auml", 0xE4},     {"ouml", 0xF6},    {"uuml", 0xFC},
    {"Auml", 0xC4},    {"Ouml", 0xD6},    {"Uuml", 0xDC},     {"eacute", 0xE9},  {"egrave", 0xE8},
    {"aacute", 0xE1},  {"agrave", 0xE0},  {"ccedil", 0xE7},   {"ntilde", 0xF1},  {"frac12", 0xBD},
};

}  // namespace

std::string CollapseBlanks(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string HeadingSlug(const std::string& utf8) {
  std::string slug;
  for (char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 || std::isalnum(byte) || c == '_' || c == '-') {
      slug += static_cast<char>(std::tolower(byte));
    } else if (c == ' ') {
      slug += '-';
    }
  }
  return slug;
}

std::string DecodeEntity(const std::string& entity) {
  if (entity.size() < 3 || entity.front() != '&' || entity.back() != ';') return entity;
  const std::string body = entity.substr(1, entity.size() - 2);
  char32_t c = 0;
  if (body[0] == '#') {
    const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
    const std::string digits = body.substr(hex ? 2 : 1);
    if (digits.empty() || digits.size() > 8) return entity;
    char* end = nullptr;
    const unsigned long value = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
    if (*end != '\0') return entity;
    // What HTML takes for an invalid number: the replacement character.
    c = value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)
            ? 0xFFFD
            : static_cast<char32_t>(value);
  } else {
    for (const NamedEntity& named : kEntities) {
      if (named.name == body) c = named.character;
    }
    if (c == 0) return entity;
  }
  std::string out;
  AppendUtf8(out, c);
  return out;
}

std::string StripTags(const std::string& html) {
  std::string out;
  size_t i = 0;
  while (i < html.size()) {
    if (html.compare(i, 4, "<!--") == 0) {
      const size_t end = html.find("-->", i + 4);
      i = end == std::string::npos ? html.size() : end + 3;
      out += ' ';
      continue;
    }
    if (html[i] == '<' && i + 1 < html.size() &&
        (std::isalpha(static_cast<unsigned char>(html[i + 1])) || html[i + 1] == '/' ||
         html[i + 1] == '!' || html[i + 1] == '?')) {
      const size_t end = html.find('>', i);
      i = end == std::string::npos ? html.size() : end + 1;
      out += ' ';
      continue;
    }
    if (html[i] == '&') {
      const size_t end = html.find(';', i);
      if (end != std::string::npos && end - i <= 10) {
        out += DecodeEntity(html.substr(i, end - i + 1));
        i = end + 1;
        continue;
      }
    }
    out += html[i] == '\n' || html[i] == '\r' || html[i] == '\t' ? ' ' : html[i];
    ++i;
  }
  return out;
}

std::string PercentDecoded(const std::string& address) {
  std::string out;
  for (size_t i = 0; i < address.size(); ++i) {
    if (address[i] == '%' && i + 2 < address.size() &&
        std::isxdigit(static_cast<unsigned char>(address[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(address[i + 2]))) {
      out += static_cast<char>(std::stoi(address.substr(i + 1, 2), nullptr, 16));
      i += 2;
      continue;
    }
    out += address[i];
  }
  return out;
}

}  // namespace leafwell
