// What every fuzz target shares: wxBase started once with messages silenced, a parser on the shipped code
// tables, a scratch folder for the files the engine reads and writes, and the checks of engine promises.
#pragma once

#include "parse.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

// The application folder of the build (bin/, with the shipped tables in bin/data).
wxString ShippedAppDir();
// A parser on the shipped tables, created on first use and kept for the whole run.
Parse& ShippedParser();

// A folder of this process below the system's temporary folder, removed when the process ends.
const wxString& ScratchDir();
// Writes `bytes` to `name` in the scratch folder and returns the full path.
wxString WriteScratch(const wxString& name, const std::string& bytes);
std::string ReadWhole(const wxString& path);

std::string AsBytes(const uint8_t* data, size_t size);
// Splits at LF, CR LF and CR; lines are Ascii text (one character per byte) or, with utf8, decoded as
// UTF-8 where valid and one character per byte where not, as the text reader does.
wxArrayString SplitLines(const std::string& bytes, bool utf8);

wxArrayString BasicTypes(const Parse& parser);
wxArrayString CharTypes(const Parse& parser);

// Ends the run as a crash, naming the broken promise, when `holds` is false.
void Require(bool holds, const char* promise);

// A conversion that stopped early recorded the stop as its last problem.
void RequireStopRecorded(bool completed, const ParseResult& result, enumPrErrCode stopCode);

}  // namespace fuzzing
