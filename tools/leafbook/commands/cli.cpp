#include "tools/leafbook/commands/cli.h"

#include <iostream>

#include "tools/leafbook/io/diagnostics.h"
#include "tools/leafbook/io/input_files.h"
#include "tools/leafbook/io/message_text.h"
#include "tools/leafbook/program/book_check.h"

namespace leafwell {
namespace {

// The errors a refusal shows; check lists the rest.
constexpr size_t kRefusalErrorsShown = 5;

}  // namespace

std::string CommandLine::get(const std::string& name, const std::string& otherwise) const {
  const auto found = options.find(name);
  return found == options.end() ? otherwise : found->second;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args,
                             const std::vector<OptionSpec>& options) {
  CommandLine out;
  bool only_positional = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (only_positional || arg.size() < 2 || arg[0] != '-') {
      out.positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      only_positional = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      out.help = true;
      continue;
    }
    std::string name = arg;
    std::string value;
    bool has_value = false;
    if (const size_t equals = arg.find('=');
        arg.rfind("--", 0) == 0 && equals != std::string::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
      has_value = true;
    }
    const OptionSpec* match = nullptr;
    for (const OptionSpec& option : options) {
      if (name == option.name) match = &option;
    }
    if (!match) {
      out.error = "unknown option " + name;
      return out;
    }
    if (out.options.count(name)) {
      out.error = name + " is given twice";
      return out;
    }
    if (match->takes_value && !has_value) {
      if (i + 1 >= args.size()) {
        out.error = name + " needs a value";
        return out;
      }
      value = args[++i];
    } else if (!match->takes_value && has_value) {
      out.error = name + " takes no value";
      return out;
    }
    out.options[name] = value;
  }
  return out;
}

void Complain(std::ostream& out, const std::string& command, const std::string& message) {
  out << "leafbook " << command << ": " << VisibleText(message) << '\n';
}

int UsageError(const std::string& command, const std::string& message) {
  Complain(std::cerr, command, message);
  std::cerr << "Try 'leafbook " << command << " --help'.\n";
  return kExitUsage;
}

bool ReadInput(InputFiles& inputs, const std::string& command, const std::string& path,
               std::vector<uint8_t>& bytes) {
  std::string error;
  if (inputs.Read(path, bytes, error)) return true;
  Complain(std::cerr, command, error);
  return false;
}

std::optional<RawBook> ReadInputBook(InputFiles& inputs, const std::string& command,
                                     const std::string& path, std::vector<uint8_t>& file,
                                     DamagedBook damaged) {
  if (!ReadInput(inputs, command, path, file)) return std::nullopt;
  BookReadResult read = ReadBook(file);
  if (!read.book) {
    std::cerr << FormatFileDiagnostic(Severity::kError, path, read.error) << '\n';
    return std::nullopt;
  }
  if (damaged == DamagedBook::kRead) return std::move(read.book);
  Diagnostics check(kDiagnosticLimit);
  CheckBook(*read.book, path, check);
  if (!check.has_errors()) return std::move(read.book);
  const std::string errors = std::to_string(check.errors()) + " error(s)";
  if (damaged == DamagedBook::kForced) {
    std::cerr << FormatFileDiagnostic(
                     Severity::kWarning, path,
                     "the book fails its check with " + errors + "; it is written as it lies")
              << '\n';
    return std::move(read.book);
  }
  size_t shown = 0;
  for (const Diagnostic& d : check.list()) {
    if (d.severity != Severity::kError || shown == kRefusalErrorsShown) continue;
    std::cerr << FormatDiagnostic(d) << '\n';
    ++shown;
  }
  Complain(std::cerr, command,
           path + " fails its check with " + errors + " ('leafbook check' lists them); give " +
               "--damaged to " + command + " it as it lies");
  return std::nullopt;
}

}  // namespace leafwell
