// UTF-8 facts shared by every reader and writer of text: the byte order mark and the strict validator.
#pragma once

#include <cstddef>
#include <string>

// The byte order mark that may begin a UTF-8 file.
extern const std::string Utf8ByteOrderMark;

// Length of the well-formed sequence of two to four bytes at `p` (which begins with a byte from 0x80 up),
// or 0: overlong forms, surrogates and values above U+10FFFF are not well-formed.
size_t Utf8SequenceLength(const unsigned char* p, const unsigned char* end);

// True when the bytes from `p` to `end` are well-formed UTF-8.
bool IsValidUtf8(const unsigned char* p, const unsigned char* end);
