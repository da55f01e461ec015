// The whole of `leafbook build` short of the files: source to book, the
// book behind the viewer's program part, and the NameRecord patched.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/leafbook/io/diagnostics.h"
#include "tools/leafbook/io/input_files.h"
#include "tools/leafbook/program/compiler.h"
#include "tools/leafbook/source/source_model.h"

namespace leafwell {

// The program file for the source, or false when the source or the viewer
// program has a problem (all of them in diagnostics). viewer_name names the
// viewer program in messages; the source files read are noted in inputs,
// when given.
bool BuildProgramFile(const std::string& source_path, std::span<const uint8_t> viewer,
                      const std::string& viewer_name, std::vector<uint8_t>& out,
                      Diagnostics& diagnostics, InputFiles* inputs = nullptr);

// The same for a source already parsed; source_name names it in messages.
bool BuildProgramFromSource(const SourceBook& source, const std::string& source_name,
                            std::span<const uint8_t> viewer, const std::string& viewer_name,
                            std::vector<uint8_t>& out, Diagnostics& diagnostics,
                            const CompileOptions& options = {});

// The compiled book behind the program part, NameRecord patched at offset.
std::vector<uint8_t> AssembleProgramFile(const CompiledBook& book,
                                         std::span<const uint8_t> program_part, size_t name_record);

}  // namespace leafwell
