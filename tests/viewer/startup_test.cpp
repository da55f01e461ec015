// Start-up and book opening on the simulated PC: the command line and the
// adapter decide the colours, the NameRecord gives the mouse switch and the
// fallback name, and the book's trailer and header decide whether the run
// goes on. Every rejection ends with the same three lines, one bell and
// exit code 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "book/book_writer.h"
#include "book/records.h"
#include "pc/simulated/cell_vectors.h"
#include "pc/simulated/simulated_pc.h"
#include "tests/support/scratch_folder.h"
#include "viewer/viewer.h"

namespace leafwell {
namespace {

const std::string kTitle = "Leafwell EXE Viewer,  Version 1.05  (/B = Mono)\r\n";
const std::string kNotice = "Esc leaves, Enter follows a link, PgUp goes back.\r\n";
const std::string kRejected = "Unable to install - File has been modified.\r\n";
constexpr uint8_t kCriticalErrorVector = 0x24;
constexpr uint32_t kProgramSize = 64;
constexpr uint8_t kHandMadeMarker = 0x05;

using Bytes = std::vector<uint8_t>;

// A NameRecord built at run time, so that the test program itself holds no
// second copy of the delivered record's bytes.
Bytes NameRecordOf(const std::string& name, uint8_t mouse_switch) {
  Bytes record(name.begin(), name.end());
  record.resize(12, ' ');
  record.push_back(mouse_switch);
  record.push_back(' ');
  record.push_back(' ');
  return record;
}

Bytes ProgramPart() { return Bytes(kProgramSize, 0x90); }

// Trailer and header written out byte by byte, independently of the book
// writer and of the record decoder, so that a fault they share cannot hide.
// Start-up reads no page data, so the tables the header points at are absent.
Bytes HandMadeBook() {
  Bytes file = ProgramPart();
  Bytes signature(43, ' ');
  const std::string text = "Hand-made test book";
  std::copy(text.begin(), text.end(), signature.begin());
  signature.push_back(0x1A);
  // Header at 64.
  file.insert(file.end(), signature.begin(), signature.end());
  const uint8_t header_tail[] = {
      0x69,
      0x00,
      0x00,
      0x00,  // 105
      0xFC,
      0xFD,  // header magic
      0x03,
      0x00,  // three pages
      0x02,
      0x00,  // two links
      0x11,
      0x22,
      0x33,
      0x00,  // title order table
      0x44,
      0x55,
      0x66,
      0x00,  // page index
      0x77,
      0x88,
      0x99,
      0x00,  // link table
      kHandMadeMarker,
  };
  file.insert(file.end(), std::begin(header_tail), std::end(header_tail));
  const uint8_t trailer_head[] = {
      0xFB, 0xFC,              // trailer magic
      0x40, 0x00, 0x00, 0x00,  // header at 64
      0x00, 0x00,
  };
  file.insert(file.end(), std::begin(trailer_head), std::end(trailer_head));
  file.insert(file.end(), signature.begin(), signature.end());
  return file;
}

BookSpec WrittenBookSpec() {
  BookSpec book;
  book.signature = "Written test book";
  book.emphasis_marker = 0x01;
  PageSpec first;
  first.title = "First";
  first.top = 2;
  first.left = 3;
  first.rows = 3;
  first.columns = 30;
  first.lines = {"Some \x01words\x01 here.", "", "See next"};
  first.links = {LinkSpec{3, 5, 2, "next"}};
  PageSpec second;
  second.title = "Second";
  second.rows = 1;
  second.columns = 10;
  second.lines = {"End."};
  book.pages = {first, second};
  return book;
}

Bytes WrittenBook() {
  Bytes file = ProgramPart();
  const Bytes book = WriteBook(WrittenBookSpec(), kProgramSize);
  file.insert(file.end(), book.begin(), book.end());
  return file;
}

// Byte positions inside a file made by HandMadeBook.
constexpr size_t kHeaderMagicAt = kProgramSize + 48;
constexpr size_t kHandMadeSize = kProgramSize + kHeaderSize + kTrailerSize;
constexpr size_t kTrailerAt = kHandMadeSize - kTrailerSize;

Bytes WithHeaderPosition(Bytes file, uint32_t position) {
  WriteU32(file.data() + kTrailerAt + 2, position);
  return file;
}

class StartupTest : public ::testing::Test {
 protected:
  StartupTest() { config_.drive_directory = dir_.path().string(); }

  // The program file where the own path of a DOS 3 or later points.
  void UseProgramFile(const Bytes& bytes) {
    dir_.Write("LEAFWELL.EXE", bytes);
    config_.own_path = dir_.File("LEAFWELL.EXE");
  }

  Viewer& Start() {
    viewer_.reset();
    pc_ = std::make_unique<SimulatedPc>(config_);
    dos_vector_ = pc_->DosGetVector(kCriticalErrorVector);
    StartupOptions options = options_;
    if (!name_record_.empty()) options.configuration_record = name_record_.data();
    viewer_ = std::make_unique<Viewer>(*pc_, options);
    return *viewer_;
  }

  bool RunStartUp() {
    Start();
    return viewer_->StartUp();
  }

  bool VectorIsDos() const {
    const FarAddress now = pc_->DosGetVector(kCriticalErrorVector);
    return now.segment == dos_vector_.segment && now.offset == dos_vector_.offset;
  }

  void ExpectRejectedEnd() {
    EXPECT_EQ(viewer_->FileRejected, -1);
    EXPECT_EQ(pc_->captured_stdout(), kTitle + kNotice + kRejected);
    EXPECT_EQ(pc_->stats().bell_count, 1u);
    EXPECT_TRUE(pc_->exited());
    EXPECT_EQ(pc_->exit_code(), 0);
    EXPECT_TRUE(VectorIsDos());
  }

  void ExpectAccepted() {
    EXPECT_EQ(viewer_->FileRejected, 0);
    EXPECT_EQ(pc_->captured_stdout(), kTitle + kNotice);
    EXPECT_EQ(pc_->stats().bell_count, 0u);
    EXPECT_FALSE(pc_->exited());
    EXPECT_FALSE(VectorIsDos());  // stays installed for the run
  }

  ScratchFolder dir_;
  MachineConfig config_;
  StartupOptions options_;
  Bytes name_record_;
  std::unique_ptr<SimulatedPc> pc_;
  std::unique_ptr<Viewer> viewer_;
  FarAddress dos_vector_{};
};

TEST_F(StartupTest, HandMadeBookIsAcceptedAndItsRecordsKept) {
  UseProgramFile(HandMadeBook());
  ASSERT_TRUE(RunStartUp());
  ExpectAccepted();
  const Viewer& v = *viewer_;
  EXPECT_EQ(std::string(v.ProgramFileName), config_.own_path);
  EXPECT_EQ(v.Trailer().magic, kTrailerMagic);
  EXPECT_EQ(v.Trailer().header_position, kProgramSize);
  EXPECT_EQ(v.Header().magic, kHeaderMagic);
  EXPECT_EQ(v.Header().version, 105u);
  EXPECT_EQ(v.Header().page_count, 3);
  EXPECT_EQ(v.Header().link_count, 2);
  EXPECT_EQ(v.Header().title_order_position, 0x332211u);
  EXPECT_EQ(v.Header().page_index_position, 0x665544u);
  EXPECT_EQ(v.Header().link_table_position, 0x998877u);
  EXPECT_EQ(v.EmphasisMarker, kHandMadeMarker);
  EXPECT_EQ(v.MonoMode, 0);
  EXPECT_EQ(v.MouseInUse, 1);
  EXPECT_EQ(v.CurrentPage, 0);
}

TEST_F(StartupTest, WrittenBookIsAcceptedAndFileOneStaysOpen) {
  const Bytes file = WrittenBook();
  UseProgramFile(file);
  ASSERT_TRUE(RunStartUp());
  ExpectAccepted();
  EXPECT_EQ(viewer_->Header().page_count, 2);
  EXPECT_EQ(viewer_->EmphasisMarker, 0x01);
  // Pages are read through file 1, still open: page 1's first row shows on
  // screen row 3 from column 5.
  viewer_->PrepareScreen();
  const std::vector<uint16_t> cells = VisibleCells(*pc_);
  std::string row;
  for (int column = 5; column <= 8; ++column) {
    row += static_cast<char>(cells[(3 - 1) * 80 + column - 1] & 0xFF);
  }
  EXPECT_EQ(row, "Some");
}

TEST_F(StartupTest, CommandTailSetsMonoModeToThePositionOfSlashB) {
  const struct {
    std::string tail;
    int16_t mono;
  } cases[] = {
      {"", 0},       {"/B", 1},    {"/b", 1},    {"X/B", 2}, {"/BW", 1},
      {" \t \t", 0}, {" \t/b", 1}, {"-B /A", 0}, {"A B", 0}, {"ABC /b", 5},
  };
  UseProgramFile(HandMadeBook());
  for (const auto& c : cases) {
    SCOPED_TRACE('"' + c.tail + '"');
    config_.command_tail = c.tail;
    ASSERT_TRUE(RunStartUp());
    EXPECT_EQ(viewer_->MonoMode, c.mono);
  }
}

TEST_F(StartupTest, MonochromeAdaptersForceMonoMode) {
  UseProgramFile(HandMadeBook());
  for (uint16_t code = 1; code <= 11; ++code) {
    SCOPED_TRACE("adapter code " + std::to_string(code));
    config_.adapter = ProfileForCode(code);
    ASSERT_EQ(config_.adapter.expected_code, code);
    for (const char* tail : {"", "/B"}) {
      config_.command_tail = tail;
      ASSERT_TRUE(RunStartUp());
      EXPECT_EQ(viewer_->MonoMode, code < 3 ? -1 : tail[0] ? 1 : 0) << '"' << tail << '"';
      EXPECT_EQ(viewer_->ViewerDisplayInfo.adapter_code, code);
    }
  }
}

TEST_F(StartupTest, MouseSwitchIsTheThirteenthCharacter) {
  UseProgramFile(HandMadeBook());
  for (uint8_t mouse_switch : {0x00, 0x01, 0xFF}) {
    name_record_ = NameRecordOf("HANDBOOK.EXE", mouse_switch);
    ASSERT_TRUE(RunStartUp());
    EXPECT_EQ(viewer_->MouseInUse, mouse_switch);
    EXPECT_EQ(pc_->stats().mouse_calls, 0u);  // start-up itself never calls the driver
  }
}

struct NameCase {
  const char* what;
  uint8_t dos_major;
  uint8_t drive;  // current drive, 0 = A
  std::string own_path;
  std::string record_name;  // the NameRecord's first 12 characters
  std::string expected;
};

TEST_F(StartupTest, ProgramFileNameFromOwnPathElseNameRecord) {
  const NameCase cases[] = {
      {"DOS 3 own path", 3, 2, "D:\\TOOLS\\HELP.EXE", "HANDBOOK.EXE", "D:\\TOOLS\\HELP.EXE"},
      {"DOS 2 ignores the path", 2, 2, "D:\\TOOLS\\HELP.EXE", "HANDBOOK.EXE", "C:HANDBOOK.EXE"},
      {"DOS 2 short name", 2, 2, "", "HELP.EXE", "C:HELP.EXE"},
      {"own drive kept", 2, 2, "", "A:HELP.EXE", "A:HELP.EXE"},
      {"drive A current", 2, 0, "", "HANDBOOK.EXE", "A:HANDBOOK.EXE"},
      {"zero bytes trimmed", 2, 2, "", std::string("HELP.EXE\0 \0\0", 12), "C:HELP.EXE"},
      {"DOS 3 without a path", 3, 3, "", "HELP.EXE", "D:HELP.EXE"},
      {"host path kept as it is", 6, 2, "/opt/leafwell/leafwell", "HANDBOOK.EXE",
       "/opt/leafwell/leafwell"},
      {"over-long path refused", 6, 2, "C:\\" + std::string(300, 'P'), "HANDBOOK.EXE", ""},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.what);
    config_.dos_major = c.dos_major;
    config_.own_path = c.own_path;
    config_.current_drive = c.drive;
    name_record_ = NameRecordOf(c.record_name, 1);
    Start().BuildProgramFileName();
    EXPECT_EQ(std::string(viewer_->ProgramFileName), c.expected);
  }
}

TEST_F(StartupTest, UnderDos2TheFallbackNameOpensTheBookInTheCurrentDirectory) {
  dir_.Write("HANDBOOK.EXE", HandMadeBook());
  config_.dos_major = 2;
  config_.dos_minor = 11;
  ASSERT_TRUE(RunStartUp());
  ExpectAccepted();
  EXPECT_STREQ(viewer_->ProgramFileName, "C:HANDBOOK.EXE");
}

TEST_F(StartupTest, MissingProgramFileIsCreatedEmptyAndRejected) {
  config_.dos_major = 2;
  name_record_ = NameRecordOf("HELP.EXE", 1);
  EXPECT_FALSE(RunStartUp());
  ExpectRejectedEnd();
  ASSERT_TRUE(std::filesystem::exists(dir_.File("HELP.EXE")));
  EXPECT_EQ(std::filesystem::file_size(dir_.File("HELP.EXE")), 0u);
}

TEST_F(StartupTest, OverLongOwnPathIsRejectedWithoutCreatingAFallbackFile) {
  config_.own_path = "C:\\" + std::string(300, 'P');
  EXPECT_FALSE(RunStartUp());
  ExpectRejectedEnd();
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

struct BrokenBook {
  const char* what;
  Bytes file;
  uint8_t marker;  // EmphasisMarker afterwards
};

std::vector<BrokenBook> BrokenBooks() {
  std::vector<BrokenBook> books;
  // Shorter than a trailer, though its first bytes would pass for one whose
  // header (at 0) has the right magic: nothing may be read.
  Bytes tiny(51, 0);
  tiny[0] = 0xFB;
  tiny[1] = 0xFC;
  tiny[48] = 0xFC;
  tiny[49] = 0xFD;
  books.push_back({"shorter than a trailer", tiny, 0});
  books.push_back({"empty file", {}, 0});
  Bytes bad_trailer = HandMadeBook();
  bad_trailer[kTrailerAt + 1] = 0xFD;
  books.push_back({"bad trailer magic", bad_trailer, 0});
  Bytes swapped = HandMadeBook();
  std::swap(swapped[kTrailerAt], swapped[kTrailerAt + 1]);
  books.push_back({"trailer magic bytes swapped", swapped, 0});
  books.push_back({"header position past the end", WithHeaderPosition(HandMadeBook(), 5000), 0});
  books.push_back(
      {"header position far past the end", WithHeaderPosition(HandMadeBook(), 0xFFFFFFF0u), 0});
  // The read stops at the end of the file before it reaches the magic.
  books.push_back({"header cut short by the end of the file",
                   WithHeaderPosition(HandMadeBook(), kHandMadeSize - 40), 0});
  Bytes bad_header = HandMadeBook();
  bad_header[kHeaderMagicAt] = 0xFD;
  books.push_back({"bad header magic", bad_header, kHandMadeMarker});
  // The program part grew after the book was attached.
  Bytes shifted = HandMadeBook();
  shifted.insert(shifted.begin(), 0x90);
  books.push_back({"program part grown", shifted, 0x00});
  return books;
}

TEST_F(StartupTest, EveryBrokenBookIsRejectedTheSameWay) {
  for (const BrokenBook& book : BrokenBooks()) {
    SCOPED_TRACE(book.what);
    UseProgramFile(book.file);
    EXPECT_FALSE(RunStartUp());
    ExpectRejectedEnd();
    EXPECT_EQ(viewer_->EmphasisMarker, book.marker);
  }
}

TEST_F(StartupTest, ReadOnlyProgramFileNeedsReadOnlyOpening) {
  UseProgramFile(HandMadeBook());
  std::filesystem::permissions(config_.own_path.c_str(), std::filesystem::perms::owner_read);
  EXPECT_FALSE(RunStartUp());
  ExpectRejectedEnd();

  options_.open_read_only = true;
  EXPECT_TRUE(RunStartUp());
  ExpectAccepted();
}

TEST_F(StartupTest, DirectoryInPlaceOfTheProgramIsRejected) {
  std::filesystem::create_directory(dir_.File("LEAFWELL.EXE"));
  config_.own_path = dir_.File("LEAFWELL.EXE");
  EXPECT_FALSE(RunStartUp());
  ExpectRejectedEnd();
}

TEST_F(StartupTest, DiskFaultDuringTheOpenIsAnsweredByTheHandler) {
  UseProgramFile(HandMadeBook());
  Start();
  pc_->InjectCriticalError();  // the open is the first file call
  EXPECT_FALSE(viewer_->StartUp());
  ExpectRejectedEnd();  // the handler answered: the open came back with an error
}

TEST_F(StartupTest, RunEndsAfterARejectedBook) {
  UseProgramFile(Bytes(10, 0));
  Start().Run();
  ExpectRejectedEnd();
}

TEST_F(StartupTest, RunGoesOnIntoTheViewerAndEndsWithExitCodeZero) {
  UseProgramFile(WrittenBook());
  Start();
  pc_->PushKey(27, 0x01);  // Esc
  pc_->SetIdleHandler([this] {
    ADD_FAILURE() << "the viewer polled past its Esc";
    pc_->PushKey(27, 0x01);
  });
  viewer_->Run();
  EXPECT_TRUE(pc_->exited());
  EXPECT_EQ(pc_->exit_code(), 0);
  EXPECT_EQ(pc_->captured_stdout(), kTitle + kNotice);
  EXPECT_EQ(pc_->stats().bell_count, 0u);
  EXPECT_TRUE(VectorIsDos());
}

TEST(NameRecordTest, DeliveredRecordHoldsTheDefaultsAndOccursOnceInTheProgram) {
  Bytes record(NameRecord, NameRecord + kNameRecordSize);
  EXPECT_EQ(std::string(record.begin(), record.begin() + 12), "HANDBOOK.EXE");
  EXPECT_EQ(record[12], 0x01);
  EXPECT_EQ(record[13], ' ');
  EXPECT_EQ(record[14], ' ');

  // The authoring tool patches the record where it finds it in the program file.
  std::ifstream in("/proc/self/exe", std::ios::binary);
  const Bytes program((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(program.empty());
  size_t found = 0;
  for (auto at = program.begin();
       (at = std::search(at, program.end(), record.begin(), record.end())) != program.end(); ++at) {
    ++found;
  }
  EXPECT_EQ(found, 1u);
}

}  // namespace
}  // namespace leafwell
