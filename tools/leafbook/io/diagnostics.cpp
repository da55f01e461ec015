#include "tools/leafbook/io/diagnostics.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "tools/leafbook/io/message_text.h"

namespace leafwell {

void Diagnostics::Add(Severity severity, const SourceLocation& where, std::string message) {
  if (list_.size() < keep_) list_.push_back({severity, where, std::move(message)});
}

void Diagnostics::Error(const SourceLocation& where, std::string message) {
  Add(Severity::kError, where, std::move(message));
  ++errors_;
}

void Diagnostics::Warning(const SourceLocation& where, std::string message, std::string kind) {
  ++warnings_;
  if (kind.empty()) kind = message;
  const auto [found, added] = kind_index_.emplace(std::move(kind), kinds_.size());
  if (added) kinds_.push_back({found->first, 0});
  if (++kinds_[found->second].count > kWarningsPerKind) return;
  Add(Severity::kWarning, where, std::move(message));
}

void Diagnostics::Note(const SourceLocation& where, std::string message) {
  ++notes_;
  Add(Severity::kNote, where, std::move(message));
}

std::string FormatDiagnostic(const Diagnostic& d) {
  std::string text = VisibleText(d.where.file.str());
  if (d.where.line > 0) {
    text += ':' + std::to_string(d.where.line);
    if (d.where.column > 0) text += ':' + std::to_string(d.where.column);
  }
  text += d.severity == Severity::kError     ? ": error: "
          : d.severity == Severity::kWarning ? ": warning: "
                                             : ": note: ";
  return text + VisibleText(d.message);
}

std::string FormatFileDiagnostic(Severity severity, const std::string& file,
                                 const std::string& message) {
  Diagnostic d;
  d.severity = severity;
  d.where.file = file;
  d.message = message;
  return FormatDiagnostic(d);
}

void Diagnostics::Print(std::ostream& out) const {
  std::map<std::string, size_t> file_order;
  for (const Diagnostic& d : list_) file_order.emplace(d.where.file, file_order.size());
  std::vector<const Diagnostic*> sorted;
  for (const Diagnostic& d : list_) sorted.push_back(&d);
  std::stable_sort(sorted.begin(), sorted.end(), [&](const Diagnostic* a, const Diagnostic* b) {
    return std::tuple(file_order[a->where.file], a->where.line, a->where.column) <
           std::tuple(file_order[b->where.file], b->where.line, b->where.column);
  });
  for (const Diagnostic* d : sorted) out << FormatDiagnostic(*d) << '\n';
  size_t beyond_kinds = 0;
  for (const Kind& kind : kinds_) {
    if (kind.count <= kWarningsPerKind) continue;
    const size_t more = kind.count - kWarningsPerKind;
    beyond_kinds += more;
    out << "... and " << more << " more warning(s) of this kind: " << VisibleText(kind.name)
        << '\n';
  }
  if (unlisted() > beyond_kinds) {
    out << "... and " << unlisted() - beyond_kinds << " more message(s) not shown\n";
  }
}

}  // namespace leafwell
