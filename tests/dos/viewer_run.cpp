/*
 * Produces the two sides of a comparison: the screens a viewer leaves under DOSBox and those the
 * scripted simulation leaves for the same keys. The DOSBox side comes back as records parsed from
 * a file, the simulated side as snapshots, and both leave out the screen after the last key.
 */
#include "tests/dos/viewer_run.h"

namespace leafwell::dos {

// A link gives its line, column, target page and text, lines and columns counted from 1. The text
// has to stand there in the line: in the third line of the first page, "second page" starts at
// column 13.
BookSpec ScenarioBook() {
  PageSpec first;
  first.title = "Contents";
  first.top = 3, first.left = 10, first.rows = 6, first.columns = 44;
  first.frame_style = -2;
  first.next_page = true;
  first.lines = {"Leafwell on a \x01real\x01 DOS machine.", "", "  Go to the second page",
                 "  Go to the third page"};
  first.links = {{3, 13, 2, "second page"}, {4, 13, 3, "third page"}};
  PageSpec second;
  second.title = "Second";
  second.top = 6, second.left = 4, second.rows = 3, second.columns = 30;
  second.frame_style = 1;
  second.frame_colour = 0x4F, second.text_colour = 0x4E, second.link_colour = 0x2F;
  second.lines = {"The second page.", "Back to the start"};
  second.links = {{2, 13, 1, "start"}};
  PageSpec third;
  third.title = "Third";
  third.top = 10, third.left = 20, third.rows = 2, third.columns = 20;
  third.frame_style = -1;
  third.lines = {"The third page,", "and the last."};
  BookSpec book;
  book.signature = "DOS scenario book";
  book.pages = {first, second, third};
  return book;
}

ViewerRun RunViewerInDosbox(const std::filesystem::path& build, const ViewerRunSetup& setup) {
  DosboxRun run;
  run.AddFile("HANDBOOK.EXE", setup.program_file);
  run.AddFile("KEYFEED.COM", ReadBinaryFile(build / "KEYFEED.COM"));
  run.AddFile("KEYS.BIN", KeyWords(Script::Parse(setup.keys)));
  const std::string redirect = setup.redirect_output ? " > OUT.TXT" : "";
  DosboxOptions options;
  options.machine = setup.machine;
  ViewerRun result;
  // Each KEYFEED command appends to SCREENS.BIN, so the order of the commands is the order of the
  // records.
  result.dosbox = run.Run(
      {"cls", "echo Before the viewer.", "KEYFEED /S SCREENS.BIN", "KEYFEED KEYS.BIN SCREENS.BIN",
       "HANDBOOK.EXE" + setup.arguments + redirect, "KEYFEED /S SCREENS.BIN"},
      options);
  if (run.HasFile("SCREENS.BIN")) result.records = ParseScreenRecords(run.ReadFile("SCREENS.BIN"));
  if (run.HasFile("OUT.TXT")) {
    const std::vector<uint8_t> out = run.ReadFile("OUT.TXT");
    result.standard_output.assign(out.begin(), out.end());
  }
  return result;
}

std::vector<Snapshot> SimulatedScreens(const std::vector<uint8_t>& program_file,
                                       const std::string& keys, const MachineOptions& machine,
                                       std::string& failure) {
  RunOptions options;
  static_cast<MachineOptions&>(options) = machine;
  options.stop_after_script = true;
  std::vector<Snapshot> screens = {RunScript(program_file, Script{}, options).final};
  options.stop_after_script = false;
  options.snapshot_each_event = true;
  const RunResult run = RunScript(program_file, Script::Parse(keys), options);
  failure = run.failure;
  // The last event's screen is dropped, and an empty list has no end() - 1. Three keys give the
  // screens after 0, 1 and 2 keys.
  if (!run.after_events.empty()) {
    screens.insert(screens.end(), run.after_events.begin(), run.after_events.end() - 1);
  }
  return screens;
}

}  // namespace leafwell::dos
