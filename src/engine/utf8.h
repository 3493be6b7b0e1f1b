// UTF-8 helpers of the engine: the byte order mark, a strict validator and the encoder and decoder of one code point.
#pragma once

#include <cstddef>
#include <string>

// The three bytes that mark a UTF-8 text file.
inline const std::string Utf8ByteOrderMark = "\xEF\xBB\xBF";

// Length of the well-formed sequence at `p` that begins with a byte from 0x80 up, or 0 when it is not
// well-formed: overlong forms, surrogates, values above U+10FFFF and sequences cut off by `end` are refused.
size_t Utf8SequenceLength(const unsigned char* p, const unsigned char* end);

// The first byte from `p` on that is 0x80 or above, or `end`; eight bytes are tested at a time, as text is
// mostly seven-bit ASCII.
const unsigned char* SkipSevenBit(const unsigned char* p, const unsigned char* end);

// True when the bytes from `p` to `end` are all well-formed UTF-8.
bool IsValidUtf8(const unsigned char* p, const unsigned char* end);

// Offset of the first byte that does not begin a well-formed sequence; the length when there is none.
size_t FirstInvalidUtf8(const unsigned char* p, const unsigned char* end);

// Appends `c` as UTF-8; false (nothing appended) for a surrogate or a value above U+10FFFF.
bool AppendUtf8(std::string& out, char32_t c);

// The code point of the well-formed sequence of `length` bytes at `p`.
char32_t DecodeUtf8(const unsigned char* p, size_t length);
