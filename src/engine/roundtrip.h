// The round-trip check: whether a program comes back unchanged when it is exported to another form and that
// export is opened and exported back, in memory, as a user would do it with the export.
#pragma once

#include "session.h"

#include <optional>
#include <string>

// The form a program is converted into and back from.
enum class RoundTripVia {
    AsciiText,          // intermediate code or UTF-8 text through Ascii text
    IntermediateCode,   // a listing through intermediate code
};

// What differs where the converted program first differs from the original.
enum class RoundTripPart {
    Tokens,       // a program line's token stream (intermediate code)
    LineNumber,   // a program line's line number field
    LinkField,    // a program line's link field, compared when the start address is one the encoder writes
    LengthField,  // the two header bytes, compared under the same condition
    Text,         // a line of a listing
    Lines,        // one side has a line where the other has none
};

struct RoundTripDifference {
    RoundTripVia via = RoundTripVia::AsciiText;
    RoundTripPart part = RoundTripPart::Tokens;
    long row = 0;          // the line's position among the program's lines, from 1; 0 for the header
    long lineNumber = 0;   // its BASIC line number
    long column = 0;       // of Tokens and Text: the first differing byte, from 1
    // The bytes from the difference on, at most RoundTripShownBytes of each; empty where the line (Tokens,
    // Text) or the program (Lines) ends.
    std::string expected;   // the original's
    std::string found;      // the converted program's
};

// Bytes of each side that a difference keeps.
constexpr size_t RoundTripShownBytes = 8;

struct RoundTripResult {
    bool survives = false;
    // Set when the program came back different.
    std::optional<RoundTripDifference> difference;
    // Set when a conversion of the way could not be done: the form it went through, and the messages of the
    // errors (an export that could not be written, an export that could not be opened again); empty when
    // the export was opened but not read in the form it was made in.
    std::optional<RoundTripVia> failedVia;
    std::string failure;
};

// Checks the program opened in `session`, in the form and types it is read with (its BASIC type selection,
// and for UTF-8 text its character type):
// - intermediate code is listed as Ascii text and tokenised again with the same BASIC type and, when the
//   first line's link field shows one that the encoder writes, the same start address; the program lines
//   are compared (the header's length field and the link fields only with that start address; bytes after
//   the end-of-program marker are no part of the program);
// - Ascii text is tokenised and listed again;
// - UTF-8 text goes through Ascii text and back, then through intermediate code and back, in its character
//   type; listings are compared line by line as the line reader reads them.
// Every conversion runs with the default output settings. Messages that the parser shows on the way are
// kept in the result instead. Afterwards the session holds the last conversion, not the program.
RoundTripResult CheckRoundTrip(Session& session);
