/*
 * Turns marked-up text into runs of characters or pictures, each with one style. Parse eats the
 * text from the front; the tag and entity readers answer how many bytes they used, and 0 leaves
 * the piece as plain text. Open tags form a stack, and its top carries the style with what it
 * inherited from those below. An accepted tag asks for a new run, which is made only once
 * characters follow.
 */
#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/core/html_color.h"
#include "platform/core/text.h"
#include "platform/ui/text/text_layout.h"

namespace tarvex::ui {
namespace {

constexpr std::string_view kBlanks = " \t\r\n";
constexpr std::pair<std::string_view, char32_t> kEntities[] = {
    {"lt", U'<'}, {"gt", U'>'}, {"amp", U'&'}, {"quot", U'"'}, {"apos", U'\''}, {"nbsp", U'\u00a0'},
};
// Markup may come from other players.
constexpr float kLargestLength = 4096;

// `attributes` is what follows a tag's name.
std::optional<std::string_view> Attribute(std::string_view attributes, std::string_view wanted) {
  // Each round takes one name and value. In color="red" size=20, a search for size first passes
  // color and its quoted value, then finds 20. Quoted values may contain blanks and equals signs,
  // and the first match wins.
  while (true) {
    const std::size_t equals = attributes.find('=');
    if (equals == attributes.npos) return std::nullopt;
    const std::string_view name = Trim(attributes.substr(0, equals));
    std::string_view rest = Trim(attributes.substr(equals + 1));
    std::size_t end = rest.find_first_of(kBlanks);
    if (rest.starts_with('"') || rest.starts_with('\'')) {
      const char quote = rest.front();
      rest.remove_prefix(1);
      end = rest.find(quote);
    }
    if (EqualsIgnoreCase(name, wanted)) return rest.substr(0, end);
    attributes = end == rest.npos ? std::string_view() : rest.substr(end + 1);
  }
}

std::optional<float> Length(std::string_view attributes, std::string_view name) {
  const std::optional<float> value = ParseNumber<float>(Attribute(attributes, name).value_or(""));
  // A length of 0, below 0 or above the limit counts as not given, so the inherited or natural
  // size applies.
  return value && *value > 0 && *value <= kLargestLength ? value : std::nullopt;
}

std::optional<char32_t> Entity(std::string_view name) {
  for (const auto& [known, character] : kEntities) {
    if (name == known) return character;
  }
  if (!name.starts_with('#')) return std::nullopt;
  const bool hexadecimal = name.starts_with("#x");
  name.remove_prefix(hexadecimal ? 2 : 1);
  std::uint32_t code = 0;
  const char* end = name.data() + name.size();
  const bool whole = std::from_chars(name.data(), end, code, hexadecimal ? 16 : 10).ptr == end;
  // A number too large for from_chars leaves the code at 0, as a missing one does, so the test
  // above 0 refuses both.
  return whole && code > 0 && code <= 0x10ffff ? std::optional<char32_t>(code) : std::nullopt;
}

class MarkupParser {
 public:
  std::vector<TextRun> Parse(std::string_view text) {
    while (!text.empty()) {
      std::size_t used = text.front() == '<' ? ReadTag(text) : text.front() == '&' ? ReadEntity(text) : 0;
      if (used == 0) {
        // Searching from 1 takes a refused bracket or ampersand along as text, so the loop moves
        // on.
        used = std::min(text.find_first_of("<&", 1), text.size());
        Characters() += DecodeUtf8(text.substr(0, used));
      }
      text.remove_prefix(used);
    }
    // A parser serves one text only, since its runs are moved out and its other state stays.
    return std::move(m_Runs);
  }

 private:
  struct OpenTag {
    std::string name;
    RunStyle style;
  };

  RunStyle Style() const { return m_Open.empty() ? RunStyle() : m_Open.back().style; }

  std::u32string& Characters() {
    // The flag starts out true, so there is a run before back() is first used.
    if (std::exchange(m_NeedsRun, false)) m_Runs.push_back({{}, Style()});
    return m_Runs.back().characters;
  }

  // These two answer the bytes that they have understood.
  std::size_t ReadEntity(std::string_view text) {
    // The limit of 10 bytes leaves room for #x1F600 with its ampersand and semicolon, which takes
    // 9.
    const std::size_t end = text.substr(0, 10).find(';');
    const std::optional<char32_t> character = end == text.npos ? std::nullopt : Entity(text.substr(1, end - 1));
    if (!character) return 0;
    Characters() += *character;
    return end + 1;
  }

  std::size_t ReadTag(std::string_view text) {
    const std::size_t end = text.find_first_of("<>", 1);
    if (end == text.npos || text[end] != '>') return 0;
    std::string_view body = text.substr(1, end - 1);
    if (body.ends_with('/')) body.remove_suffix(1);
    const std::string name = ToLower(body.substr(0, body.find_first_of(kBlanks)));
    if (!(name.starts_with('/') ? Close(name.substr(1)) : Open(name, body.substr(name.size())))) return 0;
    // Needed after a picture too, or the text behind it would land in the picture's run.
    m_NeedsRun = true;
    return end + 1;
  }

  bool Open(const std::string& name, std::string_view attributes) {
    RunStyle style = Style();
    if (name == "br") {
      Characters() += U'\n';
      return true;
    }
    if (name == "img") {
      m_Runs.push_back({{},
                        style,
                        TextRun::Picture{std::string(Attribute(attributes, "src").value_or("")),
                                         Length(attributes, "width"), Length(attributes, "height")}});
      return true;
    }
    if (name == "b") {
      style.bold = true;
    } else if (name == "i") {
      style.italic = true;
    } else if (name == "font") {
      if (const auto color = ParseHtmlColor(Attribute(attributes, "color").value_or(""))) style.color = color;
      if (const auto size = Length(attributes, "size")) style.size = size;
    } else {
      return false;
    }
    m_Open.push_back({name, style});
    return true;
  }

  // Also closes what was left open inside it.
  bool Close(const std::string& name) {
    const auto open = std::ranges::find(m_Open.rbegin(), m_Open.rend(), name, &OpenTag::name);
    // An img is never on the stack, so its closing tag is swallowed; other closing tags without a
    // partner stay as text.
    if (open == m_Open.rend()) return name == "img";
    // The base of a reverse iterator lies one past its element, hence the - 1. With b, i and font
    // open, closing i removes i and font.
    m_Open.erase(open.base() - 1, m_Open.end());
    return true;
  }

  std::vector<TextRun> m_Runs;
  std::vector<OpenTag> m_Open;
  bool m_NeedsRun = true;
};

}  // namespace

std::vector<TextRun> ParseMarkup(std::string_view markup) { return MarkupParser().Parse(markup); }

}  // namespace tarvex::ui
