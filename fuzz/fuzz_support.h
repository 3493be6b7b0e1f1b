// What every fuzz target shares: messages silenced, a parser on the shipped code tables, a scratch folder for
// the tables target, the forms of text lines the engine takes, and the checks of engine promises.
#pragma once

#include "parse.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzing {

// The application folder of the build (bin/, with the shipped tables in bin/data); ends with '/'.
std::string ShippedAppDir();
// A parser on the shipped tables, created on first use and kept for the whole run.
Parse& ShippedParser();

// A folder of this process below the system's temporary folder, removed when the process ends; ends with '/'.
const std::string& ScratchDir();
// Writes `bytes` to `name` in the scratch folder and returns the full path.
std::string WriteScratch(const std::string& name, const std::string& bytes);
std::string ReadWhole(const std::string& path);

std::string AsBytes(const uint8_t* data, size_t size);
// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
bool IsValidUtf8(std::string_view text);
// Each byte as the character of the same value (U+0000 to U+00FF), in UTF-8.
std::string Latin1ToUtf8(std::string_view bytes);
// Splits at LF, CR LF and CR; lines are Ascii text (the bytes as they are) or, with utf8, UTF-8 text: the
// bytes where they are UTF-8, each byte as one character where not, as the text reader does.
TextLines SplitLines(const std::string& bytes, bool utf8);

std::vector<std::string> BasicTypes(const Parse& parser);
std::vector<std::string> CharTypes(const Parse& parser);

// Ends the run as a crash, naming the broken promise, when `holds` is false.
void Require(bool holds, const char* promise);

// A conversion that stopped early recorded the stop as its last problem.
void RequireStopRecorded(bool completed, const ParseResult& result, enumPrErrCode stopCode);

}  // namespace fuzzing
