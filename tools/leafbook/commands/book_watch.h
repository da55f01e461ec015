// view --watch: a book source shown in the terminal and built again on
// every save. The new book shows on the same page number where it still
// has one (page 1 otherwise); a build that fails leaves the last good book
// on the screen, readable, with the first error over the bottom row.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "codepage/code_page.h"
#include "tools/leafbook/io/diagnostics.h"
#include "tools/leafbook/io/input_files.h"
#include "viewer/viewer.h"

namespace leafwell {

// Builds the program file; files gets every file the build asked for, each
// with its stamp from before it was read, so that any change after that
// builds again.
using WatchBuild = std::function<bool(std::vector<uint8_t>& program, Diagnostics& diagnostics,
                                      std::vector<InputFiles::Asked>& files)>;

// The built program in a scratch file of its own, replaced whole by each
// good build (the viewer reopens it by name).
class WatchedBook {
 public:
  explicit WatchedBook(WatchBuild build) : build_(std::move(build)) {}
  ~WatchedBook();
  WatchedBook(const WatchedBook&) = delete;
  WatchedBook& operator=(const WatchedBook&) = delete;

  // Builds; on success the scratch file holds the new program. error: why
  // not (the first error message, or a file that cannot be written).
  bool Rebuild(Diagnostics& diagnostics, std::string& error);

  const std::string& program_path() const { return program_; }
  const std::vector<InputFiles::Asked>& files() const { return files_; }

 private:
  WatchBuild build_;
  std::string folder_, program_;
  std::vector<InputFiles::Asked> files_;
};

// A viewer over the book now in the file, in place of the running one: the
// old one leaves (the screen back as it was before it), the new one starts
// on the page of the same number where it has one (its selected link too),
// else page 1, with the old one's history. Null when the new viewer
// rejects the file.
std::unique_ptr<Viewer> RestartOnNewBook(std::unique_ptr<Viewer> running, Pc& pc);

// A message over the bottom row of the screen (UTF-8, shown in the book's
// code page), in a colour; the page stays as it is and the next page shown
// covers it again. A build's error is white on red.
void ShowBottomRow(Viewer& viewer, const std::string& message, const CodePage& code_page,
                   uint8_t colour);
void ShowBuildError(Viewer& viewer, const std::string& message, const CodePage& code_page);

// A build's first warning, with how many more there are; empty for none.
std::string WarningsLine(const Diagnostics& diagnostics);

// Waits for saves of a set of files: inotify on their folders (editors
// often save by writing a new file and renaming it), on the folders of the
// files symbolic links lead to, and, while a folder is missing, on the
// nearest folder above it that is there, so that a folder made again is
// watched again.
class SaveWatch {
 public:
  SaveWatch();
  ~SaveWatch();
  SaveWatch(const SaveWatch&) = delete;
  SaveWatch& operator=(const SaveWatch&) = delete;

  // The files with their stamps from before the build read them.
  void Watch(const std::vector<InputFiles::Asked>& files);
  // Readable when something changed in a watched folder.
  int fd() const { return fd_; }
  // Drains the notices; true when a watched file differs from its stamp
  // (which then becomes the file's stamp now).
  bool Changed();

 private:
  void WatchFolders();

  int fd_ = -1;
  std::vector<InputFiles::Asked> files_;
  std::vector<std::string> folders_;
  std::vector<int> watches_;
};

// Runs the viewer in this terminal over the watched book until Esc. The
// first build must succeed (its messages are printed before anything is
// shown). Returns the exit status.
int WatchInTerminal(WatchedBook& book, const std::string& command_tail);

}  // namespace leafwell
