#include "tools/leafbook/markdown/markdown_text.h"

#include <locale.h>
#include <wctype.h>

#include <cctype>
#include <cstdlib>
#include <string_view>

#include "codepage/text.h"
#include "codepage/utf8.h"
#include "tools/leafbook/markdown/html_entities.h"

namespace leafwell {
namespace {}  // namespace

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
  // Letters beyond ASCII are made lower case too (a link to #клавиши finds
  // the heading "Клавиши"), through the C library's UTF-8 character classes.
  static const locale_t utf8_locale =
      newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  std::string slug;
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
  for (size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      if (std::isalnum(byte) || byte == '_' || byte == '-') {
        slug += static_cast<char>(std::tolower(byte));
      } else if (byte == ' ') {
        slug += '-';
      }
      ++i;
      continue;
    }
    const Utf8Decoded decoded = DecodeUtf8(bytes + i, utf8.size() - i);
    const size_t length = decoded.length > 0 ? decoded.length : 1;
    if (decoded.status == Utf8Decoded::Status::kCharacter && utf8_locale != nullptr) {
      AppendUtf8(slug, static_cast<char32_t>(
                           towlower_l(static_cast<wint_t>(decoded.character), utf8_locale)));
    } else {
      slug.append(utf8, i, length);
    }
    i += length;
  }
  return slug;
}

std::string DecodeEntity(const std::string& entity) {
  if (entity.size() < 3 || entity.front() != '&' || entity.back() != ';') return entity;
  const std::string body = entity.substr(1, entity.size() - 2);
  if (body[0] != '#') {
    const std::string_view text = NamedEntityText(body);
    return text.empty() ? entity : std::string(text);
  }
  const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
  const std::string digits = body.substr(hex ? 2 : 1);
  if (digits.empty() || digits.size() > 8) return entity;
  char* end = nullptr;
  const unsigned long value = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
  if (*end != '\0') return entity;
  // What HTML takes for an invalid number: the replacement character.
  const char32_t c = value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)
                         ? 0xFFFD
                         : static_cast<char32_t>(value);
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
    if (html.compare(i, 9, "<![CDATA[") == 0) {  // shown by no browser
      const size_t end = html.find("]]>", i + 9);
      i = end == std::string::npos ? html.size() : end + 3;
      out += ' ';
      continue;
    }
    if (html[i] == '<' && i + 1 < html.size() &&
        (std::isalpha(static_cast<unsigned char>(html[i + 1])) || html[i + 1] == '/' ||
         html[i + 1] == '!' || html[i + 1] == '?')) {
      // The tag ends at the first > outside a quoted attribute value.
      char quote = 0, before = 0;
      for (++i; i < html.size() && (quote || html[i] != '>'); ++i) {
        const char c = html[i];
        if (quote) {
          if (c == quote) quote = 0;
        } else if ((c == '"' || c == '\'') && before == '=') {
          quote = c;
        }
        if (c != ' ' && c != '\n' && c != '\t') before = c;
      }
      i = std::min(i + 1, html.size());
      out += ' ';
      continue;
    }
    if (html[i] == '&') {
      // The longest name has 31 characters: look no further for its ;.
      const size_t length = std::string_view(html).substr(i, 41).find(';');
      if (length != std::string_view::npos) {
        out += DecodeEntity(html.substr(i, length + 1));
        i += length + 1;
        continue;
      }
    }
    out += html[i] == '\n' || html[i] == '\r' || html[i] == '\t' ? ' ' : html[i];
    ++i;
  }
  return out;
}

std::vector<std::string> HtmlAnchors(const std::string& html) {
  std::vector<std::string> names;
  const std::string lower = AsciiLower(html);
  for (size_t tag = lower.find('<'); tag != std::string::npos; tag = lower.find('<', tag + 1)) {
    const size_t end = lower.find('>', tag);
    const std::string_view inside = std::string_view(lower).substr(
        tag + 1, (end == std::string::npos ? lower.size() : end) - tag - 1);
    const bool link = inside.rfind("a ", 0) == 0;
    for (const std::string_view attribute : {std::string_view("id"), std::string_view("name")}) {
      if (attribute == "name" && !link) continue;
      for (size_t at = inside.find(attribute); at != std::string_view::npos;
           at = inside.find(attribute, at + 1)) {
        // The whole attribute name, then =, then the value.
        if (at > 0 && inside[at - 1] != ' ' && inside[at - 1] != '\n' && inside[at - 1] != '\t') {
          continue;
        }
        size_t i = at + attribute.size();
        while (i < inside.size() && inside[i] == ' ') ++i;
        if (i >= inside.size() || inside[i] != '=') continue;
        ++i;
        while (i < inside.size() && inside[i] == ' ') ++i;
        const char quote =
            i < inside.size() && (inside[i] == '"' || inside[i] == '\'') ? inside[i] : 0;
        if (quote) ++i;
        size_t stop = i;
        while (stop < inside.size() && (quote ? inside[stop] != quote : inside[stop] != ' '))
          ++stop;
        // The value as written, in its own case.
        if (stop > i) names.push_back(html.substr(tag + 1 + i, stop - i));
        break;
      }
    }
    if (end == std::string::npos) break;
    tag = end;
  }
  return names;
}

bool SplitFrontMatter(const std::string& text, std::string& blanked, std::string& title) {
  const auto line_at = [&](size_t at) {
    const size_t end = text.find('\n', at);
    std::string line = text.substr(at, (end == std::string::npos ? text.size() : end) - at);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
  };
  if (line_at(0) != "---") return false;
  std::string found_title;
  bool keys = false;  // YAML's "key: value" lines: a rule and a heading's underline have none
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) {
    ++at;
    const std::string line = line_at(at);
    if (line == "---" || line == "...") {
      if (!keys) return false;
      const size_t end = std::min(text.size(), at + line.size());
      blanked = text;
      for (size_t i = 0; i < end; ++i) {
        if (blanked[i] != '\n' && blanked[i] != '\r') blanked[i] = ' ';
      }
      title = found_title;
      return true;
    }
    const size_t colon = line.find(':');
    keys = keys || (colon != std::string::npos && colon > 0 &&
                    line.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                           "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-") == colon);
    if (line.rfind("title:", 0) == 0 && found_title.empty()) {
      std::string value = line.substr(6);
      const size_t first = value.find_first_not_of(' ');
      value = first == std::string::npos ? "" : value.substr(first);
      if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
          value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
      }
      found_title = value;
    }
  }
  return false;  // no end: not front matter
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
