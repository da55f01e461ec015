// Messages about a book source or a book file, each with where it applies:
// FILE:LINE:COLUMN for a source, FILE alone (the message names the page,
// link or byte) for a book file.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace leafwell {

struct SourceLocation {
  std::string file;
  int line = 0;    // 1-based; 0 when the message is about the whole file
  int column = 0;  // 1-based, in characters
};

enum class Severity { kError, kWarning };

struct Diagnostic {
  Severity severity = Severity::kError;
  SourceLocation where;
  std::string message;
};

class Diagnostics {
 public:
  void Error(const SourceLocation& where, std::string message);
  void Warning(const SourceLocation& where, std::string message);

  bool has_errors() const { return errors_ > 0; }
  size_t errors() const { return errors_; }
  size_t warnings() const { return list_.size() - errors_; }
  const std::vector<Diagnostic>& list() const { return list_; }

  // Writes every message, sorted by file (in the order files were first
  // named), line and column; messages at one place keep their order.
  void Print(std::ostream& out) const;

 private:
  std::vector<Diagnostic> list_;
  size_t errors_ = 0;
};

std::string FormatDiagnostic(const Diagnostic& diagnostic);

}  // namespace leafwell
