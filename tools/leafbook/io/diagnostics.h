// Messages about a book source or a book file, each with where it applies:
// FILE:LINE:COLUMN for a source, FILE alone (the message names the page,
// link or byte) for a book file.
#pragma once

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace leafwell {

// A file's name as locations hold it: every line, row and link of a source
// keeps one, so copies share the text instead of each taking its own.
class FileName {
 public:
  FileName() = default;
  FileName(const std::string& name) : name_(std::make_shared<const std::string>(name)) {}
  FileName(const char* name) : FileName(std::string(name)) {}

  const std::string& str() const {
    static const std::string kNone;
    return name_ ? *name_ : kNone;
  }
  operator const std::string&() const { return str(); }

  friend bool operator==(const FileName& a, const FileName& b) {
    return a.name_ == b.name_ || a.str() == b.str();
  }
  friend auto operator<=>(const FileName& a, const FileName& b) { return a.str() <=> b.str(); }
  friend std::ostream& operator<<(std::ostream& out, const FileName& name) {
    return out << name.str();
  }

 private:
  std::shared_ptr<const std::string> name_;
};

struct SourceLocation {
  FileName file;
  int line = 0;    // 1-based; 0 when the message is about the whole file
  int column = 0;  // 1-based, in characters
};

enum class Severity { kError, kWarning, kNote };

struct Diagnostic {
  Severity severity = Severity::kError;
  SourceLocation where;
  std::string message;
};

// Messages `check` keeps for printing; past this they are only counted, so
// that a few damaged bytes declaring thousands of pages cannot flood the
// terminal or the memory (the counts stay exact). A source's messages are
// all kept: they grow with what a person wrote.
inline constexpr size_t kDiagnosticLimit = 1000;

// Warnings of one kind kept for printing; the rest are counted and said in
// one line, so that a document repeating one fault a million times gives a
// screenful, not a million lines.
inline constexpr size_t kWarningsPerKind = 20;

class Diagnostics {
 public:
  explicit Diagnostics(size_t keep = static_cast<size_t>(-1)) : keep_(keep) {}

  void Error(const SourceLocation& where, std::string message);
  // kind says in a few words what warnings like this one are about ("links
  // to an anchor no heading has"), the same for each of them; without one,
  // the message is its own kind.
  void Warning(const SourceLocation& where, std::string message, std::string kind = {});
  // What the tool decided for the author (a code page it chose): neither a
  // fault nor counted among the warnings.
  void Note(const SourceLocation& where, std::string message);

  bool has_errors() const { return errors_ > 0; }
  size_t errors() const { return errors_; }
  size_t warnings() const { return warnings_; }
  // The first messages, as many as are kept; unlisted() counts the rest
  // (those past kWarningsPerKind among them).
  const std::vector<Diagnostic>& list() const { return list_; }
  size_t unlisted() const { return errors_ + warnings_ + notes_ - list_.size(); }

  // Writes every kept message, sorted by file (in the order files were first
  // named), line and column; messages at one place keep their order. Then a
  // line for each kind of warning with more than kWarningsPerKind, and one
  // that counts the other messages not kept, if any.
  void Print(std::ostream& out) const;

 private:
  void Add(Severity severity, const SourceLocation& where, std::string message);

  struct Kind {
    std::string name;
    size_t count = 0;
  };

  size_t keep_;
  std::vector<Diagnostic> list_;
  size_t errors_ = 0;
  size_t warnings_ = 0;
  size_t notes_ = 0;
  std::vector<Kind> kinds_;  // in the order first met
  std::map<std::string, size_t> kind_index_;
};

// "FILE:LINE:COLUMN: error: message", with the file's name and the message
// made visible (message_text.h).
std::string FormatDiagnostic(const Diagnostic& diagnostic);

// The same for a message about a whole file, with no line: "FILE: error:
// message". Its Diagnostic is built field by field, since GCC 12 at -O3
// takes a braced temporary's strings for uninitialised.
std::string FormatFileDiagnostic(Severity severity, const std::string& file,
                                 const std::string& message);

}  // namespace leafwell
