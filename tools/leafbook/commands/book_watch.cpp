#include "tools/leafbook/commands/book_watch.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>

#include "codepage/code_page.h"
#include "codepage/utf8.h"
#include "host/session/program_code_page.h"
#include "host/terminal/signal_watch.h"
#include "host/terminal/terminal_app.h"
#include "host/terminal/terminal_session.h"
#include "pc/simulated/simulated_pc.h"
#include "tools/leafbook/commands/cli.h"
#include "tools/leafbook/io/output_file.h"

namespace leafwell {
namespace {

namespace fs = std::filesystem;

constexpr uint8_t kErrorColour = 0x4F;    // white on red
constexpr uint8_t kWarningColour = 0x30;  // black on cyan
constexpr int16_t kErrorRow = 25;

// Thrown from the idle handler when a new book is in the file: it leaves
// the navigation loop, which then starts again over the new book.
struct NewBook {};

}  // namespace

WatchedBook::~WatchedBook() {
  if (!program_.empty()) unlink(program_.c_str());
  if (!folder_.empty()) rmdir(folder_.c_str());
}

bool WatchedBook::Rebuild(Diagnostics& diagnostics, std::string& error) {
  std::vector<uint8_t> program;
  std::vector<InputFiles::Asked> files;
  const bool built = build_(program, diagnostics, files);
  if (!files.empty()) files_ = files;
  if (!built) {
    error = "the build failed";
    for (const Diagnostic& d : diagnostics.list()) {
      if (d.severity == Severity::kError) {
        error = FormatDiagnostic(d);
        break;
      }
    }
    return false;
  }
  if (folder_.empty()) {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/leafbook-watch-XXXXXX";
    if (!mkdtemp(pattern.data())) {
      error = "cannot make a folder for the built book";
      return false;
    }
    folder_ = pattern;
    program_ = folder_ + "/book";
  }
  // A new file renamed over the old one: the viewer's open file keeps the
  // old book until it opens the new one.
  const std::string next = folder_ + "/book.next";
  const int fd = open(next.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  bool written = fd >= 0 && WriteAll(fd, program.data(), program.size());
  if (fd >= 0 && close(fd) != 0) written = false;  // closed also after a failed write
  if (!written || rename(next.c_str(), program_.c_str()) != 0) {
    if (fd >= 0) unlink(next.c_str());
    error = "cannot write the built book into " + folder_;
    return false;
  }
  return true;
}

std::unique_ptr<Viewer> RestartOnNewBook(std::unique_ptr<Viewer> running, Pc& pc) {
  const int16_t page = running->CurrentPage, link = running->CurrentLink;
  // The way back goes on over the new book: Page Up still returns along it
  // (a page the new book no longer has shows page 1, as any such page does).
  const int16_t depth = running->HistoryDepth;
  HistoryEntry history[kHistorySize];
  std::copy(std::begin(running->HistoryStack), std::end(running->HistoryStack), history);
  running->Leave();
  running.reset();
  auto viewer = std::make_unique<Viewer>(pc, StartupOptions{.open_read_only = true});
  if (!viewer->StartUp()) return nullptr;
  const bool same_page = page >= 1 && page <= viewer->Header().page_count;
  viewer->CurrentPage = same_page ? page : 1;
  viewer->HistoryDepth = depth;
  std::copy(std::begin(history), std::end(history), viewer->HistoryStack);
  viewer->PrepareScreen();
  // The link that was selected, where the page still has it.
  if (same_page && link >= 1 && link <= viewer->LinkCount) viewer->CurrentLink = link;
  return viewer;
}

std::string WarningsLine(const Diagnostics& diagnostics) {
  for (const Diagnostic& d : diagnostics.list()) {
    if (d.severity != Severity::kWarning) continue;
    std::string line = FormatDiagnostic(d);
    if (diagnostics.warnings() > 1) {
      line += " (and " + std::to_string(diagnostics.warnings() - 1) + " more warnings)";
    }
    return line;
  }
  return {};
}

void ShowBuildError(Viewer& viewer, const std::string& message, const CodePage& code_page) {
  ShowBottomRow(viewer, message, code_page, kErrorColour);
}

void ShowBottomRow(Viewer& viewer, const std::string& message, const CodePage& code_page,
                   uint8_t colour) {
  // The message as screen characters, cut or padded to the whole row.
  uint8_t row[80];
  size_t length = 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(message.data());
  for (size_t i = 0; i < message.size() && length < sizeof row;) {
    const Utf8Decoded decoded = DecodeUtf8(bytes + i, message.size() - i);
    const int shown = decoded.status == Utf8Decoded::Status::kCharacter
                          ? CodePageFromUnicode(code_page, decoded.character)
                          : -1;
    row[length++] = static_cast<uint8_t>(shown > 0 ? shown : '?');
    i += std::max<size_t>(1, decoded.length);
  }
  std::fill(row + length, row + sizeof row, ' ');
  viewer.PrintAt(kErrorRow, 1, row, sizeof row, colour);
}

SaveWatch::SaveWatch() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

SaveWatch::~SaveWatch() {
  if (fd_ >= 0) close(fd_);
}

namespace {

// The nearest of folder and the folders above it that is there.
std::string ExistingFolder(fs::path folder) {
  std::error_code error;
  while (!folder.empty() && !fs::is_directory(folder, error)) folder = folder.parent_path();
  return folder.empty() ? "." : folder.string();
}

}  // namespace

void SaveWatch::Watch(const std::vector<InputFiles::Asked>& files) {
  files_ = files;
  folders_.clear();
  for (const InputFiles::Asked& file : files) {
    std::error_code error;
    const fs::path target = fs::weakly_canonical(file.path, error);
    for (const fs::path& path : {fs::path(file.path), error ? fs::path() : target}) {
      const std::string folder = path.parent_path().string();
      if (!path.empty() && std::find(folders_.begin(), folders_.end(), folder) == folders_.end()) {
        folders_.push_back(folder);
      }
    }
  }
  WatchFolders();
}

void SaveWatch::WatchFolders() {
  if (fd_ < 0) return;
  // Added again by name: a folder made anew is another folder to inotify.
  std::vector<int> watches;
  for (const std::string& folder : folders_) {
    const int watch = inotify_add_watch(fd_, ExistingFolder(folder).c_str(),
                                        IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE |
                                            IN_DELETE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF);
    if (watch >= 0 && std::find(watches.begin(), watches.end(), watch) == watches.end()) {
      watches.push_back(watch);
    }
  }
  for (int watch : watches_) {
    if (std::find(watches.begin(), watches.end(), watch) == watches.end()) {
      inotify_rm_watch(fd_, watch);
    }
  }
  watches_ = watches;
}

bool SaveWatch::Changed() {
  alignas(inotify_event) char buffer[4096];
  bool noticed = false;
  while (fd_ >= 0 && read(fd_, buffer, sizeof buffer) > 0) noticed = true;
  if (noticed) WatchFolders();
  bool changed = false;
  for (InputFiles::Asked& file : files_) {
    const FileStamp now = StampOf(file.path);
    if (now != file.stamp) changed = true;
    file.stamp = now;
  }
  return changed;
}

int WatchInTerminal(WatchedBook& book, const std::string& command_tail) {
  Diagnostics first;
  std::string error;
  const bool built = book.Rebuild(first, error);
  if (!built) {
    first.Print(std::cerr);
    Complain(std::cerr, "view", error);
    return 1;
  }
  // Warnings show on the bottom row over the book, not behind its screen.
  std::string warnings = WarningsLine(first);
  SaveWatch saves;
  if (saves.fd() < 0) {
    std::cerr << "leafbook view: cannot watch files for saves (inotify)\n";
    return 1;
  }
  saves.Watch(book.files());

  TerminalRunSettings settings =
      TerminalSettings(book.program_path().c_str(), command_tail.c_str());
  settings.session.wake_fd = saves.fd();
  SignalWatch::Install();
  SimulatedPc pc(settings.machine);
  TerminalSession session(pc, settings.session);
  const CodePage* code_page = settings.session.render.code_page;
  bool started = false;
  // The title lines go to the terminal once; a reopened book prints none.
  pc.SetStdoutSink([&](const char* text, size_t length) {
    if (!started) session.Print(text, length);
  });
  pc.SetBellHandler([&session] { session.Bell(); });
  std::unique_ptr<Viewer> viewer =
      std::make_unique<Viewer>(pc, StartupOptions{.open_read_only = true});
  // What the idle handler needs, behind one pointer (its callback holds
  // little).
  struct {
    std::unique_ptr<Viewer>& viewer;
    const CodePage*& code_page;
    bool& started;
    std::string& warnings;
  } shown{viewer, code_page, started, warnings};
  pc.SetIdleHandler([&session, &saves, &book, &shown] {
    std::unique_ptr<Viewer>& viewer = shown.viewer;
    const CodePage* code_page = shown.code_page;
    if (shown.started && !shown.warnings.empty()) {
      ShowBottomRow(*viewer, shown.warnings, *code_page, kWarningColour);
      shown.warnings.clear();
    }
    session.Idle();
    const bool started = shown.started;
    if (!started || !saves.Changed()) return;
    Diagnostics diagnostics;
    std::string why;
    const bool rebuilt = book.Rebuild(diagnostics, why);
    saves.Watch(book.files());
    if (!rebuilt) {
      ShowBuildError(*viewer, why, *code_page);
      return;
    }
    shown.warnings = WarningsLine(diagnostics);
    throw NewBook{};
  });

  if (viewer->StartUp()) {
    started = true;
    viewer->PrepareScreen();
    while (viewer) {
      try {
        viewer->NavigationLoop();
        viewer->Leave();
        break;
      } catch (const NewBook&) {
        // The rebuilt book may be in another code page.
        code_page = &ProgramCodePage(book.program_path().c_str());
        session.SetCodePage(*code_page);
        viewer = RestartOnNewBook(std::move(viewer), pc);
      }
    }
  }
  pc.SetIdleHandler(nullptr);
  session.Finish();
  return pc.exit_code();
}

}  // namespace leafwell
