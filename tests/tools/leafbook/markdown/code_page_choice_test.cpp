// A Markdown import lays its text out in the first code page that holds
// every letter of it, or the one the author names; a document in a script
// no code page holds is refused with a message that says so.
#include "tools/leafbook/markdown/code_page_choice.h"

#include <gtest/gtest.h>

#include "tests/tools/leafbook/markdown_test_support.h"

namespace leafwell {
namespace {

bool Noted(const Diagnostics& diagnostics, const std::string& part) {
  for (const Diagnostic& d : diagnostics.list()) {
    if (d.severity == Severity::kNote && d.message.find(part) != std::string::npos) return true;
  }
  return false;
}

TEST(CodePageChoice, TheFirstPageThatHoldsEveryLetter) {
  const struct {
    const char* name;
    std::string text;
    unsigned page;
    bool holds_all;
  } cases[] = {
      {"English", "# Title\n\nPlain words only.\n", 437, true},
      {"French, in code page 437", "Un caf\u00e9 \u00e0 la fa\u00e7on na\u00efve.\n", 437, true},
      {"Portuguese needs 850's tilde letters", "S\u00e3o Jo\u00e3o e as na\u00e7\u00f5es.\n", 850,
       true},
      {"Polish", "Za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105 ja\u017a\u0144.\n", 852, true},
      {"Turkish", "\u011e\u00fcm\u00fc\u015f \u0131\u015f\u0131k \u0130stanbul.\n", 857, true},
      {"Russian", "\u0421\u044a\u0435\u0448\u044c \u0436\u0435 \u0435\u0449\u0451.\n", 866, true},
      {"Greek",
       "\u039e\u03b5\u03c3\u03ba\u03b5\u03c0\u03ac\u03b6\u03c9 \u03c8\u03c5\u03c7\u03ae.\n", 737,
       true},
      // Typographic punctuation has stand-ins on every page: it decides nothing.
      {"Russian with guillemets and dashes",
       "\u00ab\u0414\u0430\u00bb \u2014 \u0441\u043a\u0430\u0437\u0430\u043b "
       "\u201c\u043e\u043d\u201d\u2026\n",
       866, true},
      // Letters of two alphabets: the page of the one most letters are in.
      {"English with a Russian name",
       "Thanks to \u0418\u0432\u0430\u043d and to Jos\u00e9 for the many changes here.\n", 437,
       false},
      {"Russian with an English word",
       "\u042d\u0442\u043e \u043a\u043d\u0438\u0433\u0430 \u043e Caf\u00e9 "
       "\u0438 \u043e \u0434\u0440\u0443\u0433\u043e\u043c.\n",
       866, false},
  };
  for (const auto& c : cases) {
    const CodePageChoice choice = ChooseCodePage({{"doc.md", c.text}});
    EXPECT_EQ(choice.page->number, c.page) << c.name;
    EXPECT_EQ(choice.holds_all, c.holds_all) << c.name;
    EXPECT_EQ(choice.unheld, 0u) << c.name;
  }
}

TEST(CodePageChoice, ImportSaysWhichPageAndTheBookCarriesIt) {
  const ImportedProgram russian =
      ImportAndBuild("# \u0413\u043b\u0430\u0432\u0430\n\n\u0422\u0435\u043a\u0441\u0442.\n");
  ASSERT_TRUE(russian.built) << russian.Messages();
  EXPECT_TRUE(Noted(russian.import, "laid out in code page 866 (Cyrillic)")) << russian.Messages();
  EXPECT_NE(russian.source.find("@book codepage 866\n"), std::string::npos) << russian.source;
  EXPECT_EQ(russian.book->trailer.code_page, 866);
  EXPECT_EQ(russian.book->pages[0].title, "\x83\xab\xa0\xa2\xa0");

  // Code page 437 is said nothing about, and written as books always were.
  const ImportedProgram english = ImportAndBuild("# Title\n\nText.\n");
  ASSERT_TRUE(english.built) << english.Messages();
  EXPECT_EQ(english.Messages(), "");
  EXPECT_EQ(english.source.find("@book codepage"), std::string::npos);
  EXPECT_EQ(english.book->trailer.code_page, 0);
}

TEST(CodePageChoice, TheAuthorsPageIsKeptAndWhatItLacksTransliterated) {
  MarkdownOptions options;
  options.code_page = FindCodePage(437);
  const ImportedProgram built = ImportAndBuild("\u0416\u0443\u043a and \u00e9t\u00e9.\n", options);
  ASSERT_TRUE(built.built) << built.Messages();
  EXPECT_FALSE(Noted(built.import, "laid out")) << built.Messages();
  EXPECT_EQ(built.book->trailer.code_page, 0);
  // Each letter it lacks warned about once, with its stand-in.
  EXPECT_TRUE(built.Warned("U+0416 \"\u0416\" not in code page 437: shown as \"?\""))
      << built.Messages();
  EXPECT_TRUE(built.Warned("U+0443 \"\u0443\"")) << built.Messages();
  EXPECT_FALSE(built.Warned("U+00E9")) << "e acute is in code page 437";
}

TEST(CodePageChoice, AScriptNoPageHoldsIsRefusedClearly) {
  const struct {
    const char* name;
    std::string text;
    const char* script;
  } cases[] = {
      {"Chinese", "# \u7b80\u4ecb\n\n\u8fd9\u662f\u4e00\u4e2a\u6587\u6863\u3002\n", "Chinese"},
      {"Japanese", "# \u3053\u3093\u306b\u3061\u306f\n\n\u30ab\u30bf\u30ab\u30ca\u3002\n",
       "Japanese"},
      {"Korean", "# \ud55c\uad6d\uc5b4\n\n\ubb38\uc11c\uc785\ub2c8\ub2e4.\n", "Korean"},
      {"Hebrew", "# \u05e9\u05dc\u05d5\u05dd\n\n\u05e2\u05d1\u05e8\u05d9\u05ea.\n", "Hebrew"},
      {"Arabic", "# \u0645\u0631\u062d\u0628\u0627\n\n\u0639\u0631\u0628\u064a.\n", "Arabic"},
  };
  for (const auto& c : cases) {
    const ImportedProgram refused = ImportAndBuild(c.text);
    EXPECT_TRUE(refused.import.has_errors()) << c.name;
    EXPECT_NE(refused.Messages().find(std::string("doc.md:1:3: error: the text is written in ") +
                                      c.script + " script"),
              std::string::npos)
        << refused.Messages();
    EXPECT_NE(refused.Messages().find("which a book cannot hold"), std::string::npos) << c.name;
    // Named, the page takes it all the same, with stand-ins.
    MarkdownOptions options;
    options.code_page = &CodePage437();
    EXPECT_TRUE(ImportAndBuild(c.text, options).built) << c.name;
  }
  // A letter of an alphabet the pages have, but none holds (Macedonian gje,
  // Welsh w with circumflex), is no other script: it gets a stand-in.
  for (const std::string text : {"\u0453\u043a", "Cymraeg \u0175"}) {
    const CodePageChoice choice = ChooseCodePage({{"doc.md", text}});
    EXPECT_EQ(choice.unheld, 0u) << text;
    EXPECT_TRUE(ImportAndBuild(text).built) << text;
  }
  // A few such letters in a long text in another script are warned about.
  std::string mostly_english = "# Notes\n\n";
  for (int i = 0; i < 20; ++i) mostly_english += "The changes of this release are listed here.\n";
  mostly_english += "Thanks to \u5f20\u4e09.\n";
  const ImportedProgram built = ImportAndBuild(mostly_english);
  EXPECT_TRUE(built.built) << built.Messages();
  EXPECT_TRUE(built.Warned("U+5F20")) << built.Messages();
}

// Letters are counted eight ASCII bytes at a time: the bytes beside A to Z
// and a to z are no letters, wherever in a block of eight they stand.
TEST(CodePageChoice, AsciiLettersAreCountedExactly) {
  const struct {
    std::string text;
    size_t letters;
  } cases[] = {
      {"@AZ[`az{", 4},
      {"@AZ[`az{@AZ[`az{x", 9},
      {"\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7fQ", 1},
      {"0123456789:;<=>?\t\n\r _-", 0},
      {"abc\u00e9defghij", 11},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseCodePage({{"doc.md", c.text}}).letters, c.letters) << c.text;
  }
}

// The refusal points at the first letter no page holds: its line, and its
// column in characters, where letters of other bytes and bytes that are not
// UTF-8 (which take no column) stand before it on its line.
TEST(CodePageChoice, TheRefusalPointsAtTheFirstUnheldLetter) {
  const struct {
    std::string text;
    int line, column;
  } cases[] = {
      {"\u05e9", 1, 1},
      {"ab \u05e9", 1, 4},
      {"# T\n\nx\n\u00e9\u00e8 \u05e9\u05dc", 4, 4},
      {"one\n\xff\xfe\u00e9\u05e9", 2, 2},
      {"\u05e9\n\u05e9", 1, 1},
  };
  for (const auto& c : cases) {
    const CodePageChoice choice = ChooseCodePage({{"doc.md", c.text}});
    EXPECT_EQ(choice.first_unheld.line, c.line) << c.text;
    EXPECT_EQ(choice.first_unheld.column, c.column) << c.text;
  }
}

}  // namespace
}  // namespace leafwell
