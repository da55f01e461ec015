// Runs a fuzz target's saved inputs without a fuzzing engine: every file
// named on the command line, and every file in every directory named there
// (sorted, hidden files and README.md left out). A failing input aborts the
// program inside the target; a directory that does not exist yet (a target
// without regressions) is skipped. Fails when there was no input at all.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

bool IsInput(const fs::path& path) {
  const std::string name = path.filename().string();
  return !name.empty() && name[0] != '.' && name != "README.md";
}

bool Replay(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return false;
  }
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  // An exactly sized copy, so that a read past the input's end is caught.
  const size_t size = bytes.size();
  auto data = std::make_unique<uint8_t[]>(size);
  std::copy(bytes.begin(), bytes.end(), data.get());
  std::fprintf(stderr, "replaying %s (%zu bytes)\n", path.c_str(), size);
  LLVMFuzzerTestOneInput(data.get(), size);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  size_t replayed = 0;
  bool ok = true;
  for (int i = 1; i < argc; ++i) {
    const fs::path path(argv[i]);
    std::error_code error;
    if (fs::is_directory(path, error)) {
      std::vector<fs::path> files;
      for (const fs::directory_entry& entry : fs::directory_iterator(path)) {
        if (entry.is_regular_file() && IsInput(entry.path())) files.push_back(entry.path());
      }
      std::sort(files.begin(), files.end());
      for (const fs::path& file : files) {
        ok = Replay(file) && ok;
        ++replayed;
      }
    } else if (fs::exists(path, error)) {
      ok = Replay(path) && ok;
      ++replayed;
    } else {
      std::fprintf(stderr, "no inputs at %s\n", path.c_str());
    }
  }
  std::fprintf(stderr, "%zu input(s) replayed\n", replayed);
  if (replayed == 0) {
    std::fprintf(stderr, "nothing to replay\n");
    return 1;
  }
  return ok ? 0 : 1;
}
