// The code table checker: what the loaders of char_code.dat and basic_code.dat silently accept or
// silently ignore, reported line by line in the user's language.
#pragma once

#include <string>
#include <vector>

struct TableWarning {
    std::string file;           // "char_code.dat" or "basic_code.dat"
    unsigned long line = 0;     // from 1; 0 when the warning is about the whole file
    std::string message;
};

// "char_code.dat: line 12: the code "8G" is not hexadecimal", or without the line part for a whole file.
std::string FormatTableWarning(const TableWarning& warning);

// The warnings about the bytes of char_code.dat, in line order after those about the whole file.
std::vector<TableWarning> CheckCharTable(const std::vector<unsigned char>& bytes);
// The same for basic_code.dat.
std::vector<TableWarning> CheckBasicTable(const std::vector<unsigned char>& bytes);
// Both tables: the warnings of char_code.dat, then those of basic_code.dat.
std::vector<TableWarning> CheckTables(const std::vector<unsigned char>& charCode,
                                      const std::vector<unsigned char>& basicCode);
