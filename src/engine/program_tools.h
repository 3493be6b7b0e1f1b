// The program tools on the program a session holds: its tokenised form, the bytes after its end-of-program
// marker, renumbering it in place (the result is opened as a reload opens it) and its cross-reference.
#pragma once

#include "renumber.h"
#include "session.h"
#include "xref.h"

#include <string>

// The bytes that follow the end-of-program marker of intermediate code, and where they begin in the file.
struct ProgramTail {
    size_t offset = 0;
    std::string bytes;
};

// The tail of the opened file; empty for text and for intermediate code that ends at its marker.
ProgramTail OpenedProgramTail(Session& session);

// The opened program as intermediate code: the file itself, or its text tokenised with the BASIC type list's
// selection (its problems are added to `problems`). False when the tokenising stopped.
bool OpenedProgramTokens(Session& session, std::string& bytes, size_t& dataStart, ParseResult& problems);

// Renumbers the opened program and opens the renumbered one in its place, in the same form and under the same
// name, with the same BASIC type and character type; a refused renumbering leaves it as it was.
RenumberOutcome RenumberOpenedProgram(Session& session, const RenumberOptions& options);

// The cross-reference of the opened program; false (with `problems` saying why) when its text could not be
// tokenised.
bool CrossReferenceOfOpened(Session& session, CrossReference& xref, ParseResult& problems);
