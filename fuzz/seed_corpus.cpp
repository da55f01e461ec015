// Writes the seeds of every fuzz target into a working corpus:
//   fuzz_seeds CORPUS_ROOT [FILE...]
// puts CORPUS_ROOT/<target>/seed-<name> files made from the seed books, from
// each FILE that carries a book (the handbook's program file; its book is
// moved onto a small program part first) and from each book source FILE
// (*.book; its @include lines replaced by the files they name, and built
// when it builds on its own). Existing
// seeds of the same name are replaced; the fuzzer's own finds are left alone.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "book/book_reader.h"
#include "book/line_coder.h"
#include "fuzz/book_build.h"
#include "fuzz/seed_books.h"
#include "fuzz/viewer_script.h"
#include "tools/leafbook/program/relocate.h"

namespace {

using namespace leafwell;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

class SeedWriter {
 public:
  explicit SeedWriter(fs::path root) : root_(std::move(root)) {}

  void Write(const std::string& target, const std::string& name, const Bytes& bytes) {
    const fs::path directory = root_ / target;
    fs::create_directories(directory);
    std::ofstream out(directory / ("seed-" + name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write a seed under " + directory.string());
    ++written_;
  }

  size_t written() const { return written_; }

 private:
  fs::path root_;
  size_t written_ = 0;
};

Bytes AsBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Scripts for the viewer target: none, the keys, and the mouse.
std::vector<std::pair<std::string, Bytes>> ViewerScripts() {
  using namespace script_byte;
  return {
      {"no_script", {}},
      {"keys",
       {kTab, kTab, kEnter, kPageUp, kShiftTab, kDown, kUp, kRight, kLeft, 'F', 's', kEnter,
        kPageDown, kPageDown, kPageUp, kSpace}},
      {"mouse",
       {kMove | 2, 10, kLeftClick, kMove | 4, 44, kLeftPress, kLeftRelease, kMove | 9, 30,
        kLeftClick, kRightClick}},
      {"finding",
       {'/', 'p',   'a',    'g',     'e',       kEnter, kF3,    kF3,        '/',      kEnter,
        kF1, kDown, kEnter, kPageUp, kPageDown, 'P',    kEnter, kWheelDown, kWheelUp, kHome}},
  };
}

// Typical terminal input: byte 0 is the mode and chunk length (see the
// target), the rest what a terminal sends.
std::vector<std::pair<std::string, std::string>> TerminalInputs() {
  return {
      {"keys_utf8", std::string("\x01") + "ab\r\t\x7f\x1b[A\x1b[B\x1bOC\x1b[5~\x1b[6~\x1b[Z"},
      {"function_keys", std::string("\x07") + "\x1bOP\x1b[15~\x1b[1;5A\x1b[24;2~\x1b[7~\x1b[8^"},
      {"alt_and_esc", std::string("\x03") + "\x1b"
                                            "a\x1b\x1b[A\x1b"},
      {"sgr_mouse", std::string("\x01") + "\x1b[<0;10;5M\x1b[<0;10;5m\x1b[<2;80;25M\x1b[<35;3;4M"},
      {"legacy_mouse", std::string("\x00", 1) + "\x1b[M +%\x1b[M#+%\x1b[M@!!"},
      {"utf8_text", std::string("\x1f") + "\xc3\xa9\xe2\x94\x80\xe2\x96\x91\xf0\x9f\x98\x80"},
      {"csi_u", std::string("\x05") + "\x1b[97;5u\x1b[13;2u\x1b[9;2u"},
  };
}

// The seeds of every target that reads a program file.
void WriteBookSeeds(SeedWriter& seeds, const std::string& name, const Bytes& file) {
  using namespace machine_byte;
  // A colour VGA with a mouse, and a monochrome adapter without one.
  const std::pair<std::string, uint8_t> machines[] = {
      {"", 0}, {"-mono", 1 | kMonoOption | kNoMouseDriver | kReadWrite}};
  for (const auto& [script_name, script] : ViewerScripts()) {
    for (const auto& [machine_name, machine] : machines) {
      Bytes input{static_cast<uint8_t>(script.size()), machine};
      input.insert(input.end(), script.begin(), script.end());
      input.insert(input.end(), file.begin(), file.end());
      seeds.Write("viewer", name + "-" + script_name + machine_name, input);
    }
  }
  seeds.Write("leafbook_file", name, file);
  seeds.Write("book_round_trip", name, file);
  const BookReadResult read = ReadBook(file);
  if (!read.book) throw std::runtime_error("the seed " + name + " carries no book");
  int line_number = 0;
  for (const RawPage& page : read.book->pages) {
    for (size_t r = 0; r < page.line_lengths.size(); ++r) {
      const std::span<const uint8_t> coded = page.coded_line(r);
      if (!coded.empty())
        seeds.Write("line_code", name + "-" + std::to_string(++line_number),
                    Bytes(coded.begin(), coded.end()));
    }
  }
  seeds.Write("source_parser", name, AsBytes(UnpackFile(file, *read.book).source));
}

// A book source with each "@include FILE" line replaced by that file.
std::string Inlined(const fs::path& path) {
  std::istringstream lines(ReadText(path));
  std::string out, line;
  while (std::getline(lines, line)) {
    if (line.rfind("@include ", 0) == 0) {
      out += ReadText(path.parent_path() / line.substr(9));
    } else {
      out += line + '\n';
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: fuzz_seeds CORPUS_ROOT [FILE...]\n");
    return 2;
  }
  try {
    SeedWriter seeds(argv[1]);
    for (const SeedBook& seed : SeedBooks()) {
      WriteBookSeeds(seeds, seed.name, SeedProgramFile(seed.book));
    }
    for (const auto& [name, text] : TerminalInputs()) {
      seeds.Write("terminal_input", name, AsBytes(text));
    }
    for (int i = 2; i < argc; ++i) {
      const fs::path path(argv[i]);
      const std::string name = path.stem().string();
      if (path.extension() == ".book") {
        const std::string whole = Inlined(path);
        seeds.Write("source_parser", name, AsBytes(ReadText(path)));
        seeds.Write("source_parser", name + "-inlined", AsBytes(whole));
        // A source that builds on its own gives a book to seed the others.
        Diagnostics diagnostics;
        if (const auto built = BuildFromSource(whole, diagnostics)) {
          WriteBookSeeds(seeds, name + "-built", *built);
        }
        continue;
      }
      const std::string carrier = ReadText(path);
      Bytes moved;
      std::string error;
      if (!RelocateBook(AsBytes(carrier), StandInProgram(), moved, error)) {
        throw std::runtime_error(path.string() + ": " + error);
      }
      WriteBookSeeds(seeds, name, moved);
    }
    std::printf("%zu seed(s) written under %s\n", seeds.written(), argv[1]);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "fuzz_seeds: %s\n", failure.what());
    return 1;
  }
  return 0;
}
