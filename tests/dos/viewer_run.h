// A run of the real viewer in DOSBox with KEYFEED.COM recording its screens,
// the same run of the core on the simulated PC, and the book both show.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "book/book_writer.h"
#include "host/scripted/scripted_run.h"
#include "tests/dos/dos_files.h"
#include "tests/dos/dosbox_run.h"

namespace leafwell::dos {

// Three pages: contents with two links and a next page, a second page with
// its own colours and a link back, a last page without links.
BookSpec ScenarioBook();

struct ViewerRunSetup {
  std::vector<uint8_t> program_file;  // run as HANDBOOK.EXE
  std::string keys;                   // a Script text of keys only
  std::string arguments;              // the command tail, with its leading blank
  bool redirect_output = false;       // standard output into OUT.TXT
  std::string machine = "svga_s3";
};

struct ViewerRun {
  DosboxResult dosbox;
  // Before the viewer, one per poll after each key but the last, after it.
  std::vector<ScreenRecord> records;
  std::string standard_output;  // when redirected
};

// Runs on a screen cleared by CLS with one line of text and the cursor below.
ViewerRun RunViewerInDosbox(const std::filesystem::path& build, const ViewerRunSetup& setup);

// The screens the same core leaves on the simulated PC after 0, 1, ... keys,
// for every key but the last; failure says why the run went wrong.
std::vector<Snapshot> SimulatedScreens(const std::vector<uint8_t>& program_file,
                                       const std::string& keys, const MachineOptions& machine,
                                       std::string& failure);

}  // namespace leafwell::dos
