// Start-up and book opening: the command line, the colour choice, the mouse
// switch, the program file's own name, the critical-error handler, and the
// test of the book's trailer and header.
#include "book/records.h"
#include "viewer/viewer.h"

namespace leafwell {

namespace {

constexpr char kTitleLine[] = "Leafwell EXE Viewer,  Version 1.05  (/B = Mono)";
constexpr char kNoticeLine[] = "Esc leaves, Enter follows a link, PgUp goes back.";
constexpr char kRejectedLine[] = "Unable to install - File has been modified.";
constexpr uint16_t kTailBufferSize = 128;
constexpr uint16_t kFirstColourCode = 3;  // codes 1 and 2 are monochrome
constexpr uint8_t kBell = 7;

template <uint16_t N>
void Print(Runtime& runtime, const char (&line)[N]) {
  runtime.PrintLine(line, N - 1);
}

}  // namespace

void Viewer::Run() {
  if (!StartUp()) return;
  PrepareScreen();
  NavigationLoop();
  Leave();
}

bool Viewer::StartUp() {
  // The working storage of the later stages lives in this object already.
  char tail[kTailBufferSize];
  const uint16_t tail_length = runtime_.CommandTail(tail);
  UpperCase(tail, tail_length);
  MonoMode = static_cast<int16_t>(FindText(tail, tail_length, "/B", 2));
  if (IdentifyAdapter(pc_, ViewerDisplayInfo) < kFirstColourCode) MonoMode = -1;
  MouseInUse = options_.configuration_record[kNameRecordMouseSwitch];
  BuildProgramFileName();
  runtime_.InstallCriticalErrorHandler();
  OpenBook();
  Print(runtime_, kTitleLine);
  Print(runtime_, kNoticeLine);
  if (FileRejected == 0) return true;
  Print(runtime_, kRejectedLine);
  pc_.Teletype(kBell);  // Beep: the BIOS sounds its bell and writes nothing
  runtime_.RemoveCriticalErrorHandler();
  runtime_.EndProgram(0);
  return false;
}

void Viewer::BuildProgramFileName() {
  if (runtime_.OwnPath(ProgramFileName) != 0) return;
  // DOS named the program, but too long to hold. Falling back on the
  // NameRecord would open (or create) some other file; the name stays empty,
  // which makes OpenBook reject the book instead.
  if (runtime_.OwnPathRefused()) return;
  const volatile uint8_t* record = options_.configuration_record;
  uint16_t length = kNameRecordNameLength;
  while (length > 0 && (record[length - 1] == ' ' || record[length - 1] == 0)) --length;
  // Only the fallback name can lack a drive: a path from DOS always names
  // one (and a host hands its own path over as it is).
  uint16_t at = 0;
  bool has_drive = false;
  for (uint16_t i = 0; i < length; ++i) has_drive = has_drive || record[i] == ':';
  if (!has_drive) {
    ProgramFileName[at++] = static_cast<char>('A' + pc_.DosCurrentDrive());
    ProgramFileName[at++] = ':';
  }
  for (uint16_t i = 0; i < length; ++i) ProgramFileName[at++] = static_cast<char>(record[i]);
  ProgramFileName[at] = '\0';
}

void Viewer::OpenBook() {
  FileRejected = 0;
  if (ProgramFileName[0] == '\0') {
    FileRejected = -1;
    return;
  }
  runtime_.Open(kBookFile, ProgramFileName,
                options_.open_read_only ? FileAccess::kReadOnly : FileAccess::kReadWrite);
  if (runtime_.ErrorNumber() != 0) {
    FileRejected = -1;
    return;
  }
  const uint32_t length = runtime_.Length(kBookFile);
  // Each record is zero before its read, so whatever a read does not deliver
  // reads as zero; a file shorter than the trailer delivers nothing at all.
  uint8_t trailer[kTrailerSize] = {};
  if (length >= kTrailerSize)
    runtime_.ReadAt(kBookFile, length - kTrailerSize, trailer, kTrailerSize);
  trailer_ = DecodeTrailer(trailer);
  if (trailer_.magic != kTrailerMagic) {
    FileRejected = -1;
    return;
  }
  uint8_t header[kHeaderSize] = {};
  runtime_.ReadAt(kBookFile, trailer_.header_position, header, kHeaderSize);
  header_ = DecodeHeader(header);
  if (header_.magic != kHeaderMagic) FileRejected = -1;
  EmphasisMarker = header_.emphasis_marker;
}

}  // namespace leafwell
