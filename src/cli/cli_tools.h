// The program tools of tokenar-cli: renumber, xref, and keeping or appending the bytes that follow the end of
// a program.
#pragma once

#include "cli_commands.h"

class JsonReport;

// The renumber command: the renumbered program written to -o (standard output without it) in the input's form
// or --to's (cli_renumber.cpp).
CliStatus RenumberFile(Session& session, const CliRequest& request, const ErrorWatch& errors);

// The xref command: the cross-reference as text, or with --report json as one JSON document, on standard
// output (cli_xref.cpp).
CliStatus CrossReferenceFile(Session& session, const CliRequest& request, JsonReport* report);

// For export --keep-tail: writes the bytes after the opened program's end into the file `path`, in one piece,
// and tells the parser that a text export loses none of them; false after showing why it could not
// (cli_tail.cpp).
bool KeepTail(Session& session, const std::string& path);
// For export --append-tail: the bytes of `path` follow the end of intermediate code made from text; false after
// showing why they could not be read.
bool AppendTail(Session& session, const std::string& path);
// The lines that info writes about the bytes after the program's end, when there are some.
void DescribeTail(Session& session, std::ostream& out);
