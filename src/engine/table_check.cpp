// The code table checker. It reads each table file as the loader does and reports, with the line, what the
// loader takes without a word: lines it ignores, codes it misreads or cannot use, entries that the look-ups
// can never return, and codes that a program line cannot hold.
//
// What counts as a duplicate follows the look-ups. An entry is used in a direction when the look-up in that
// direction can return it; in a section the longest match wins, the first of equal length.
//
// char_code.dat, one section at a time: showing a code looks up the code among the entries not marked "<";
// reading text back looks up the UTF-8 text among the entries not marked ">", and only from a character at
// 80 (hex) up. So a duplicate code is a second entry with the same code where both show, and a duplicate text
// a second entry with the same text where both read back; a ">" entry sharing the text of a plain one (the
// other colours of a block) or a "<" entry sharing the code of a plain one is what the marks are for.
//
// basic_code.dat: the common section "[]" is searched first, then the one section of the BASIC type; a match
// in the common section ends the search. A type's section may re-code common keywords: a common entry whose
// text it gives another code is left out of that type's search. Keywords are matched as upper case. A second entry with the code of
// an earlier one and another text is an alias: the first entry's text is listed, both texts are tokenised
// (PRINT and ?). A genuine duplicate is a second entry with the text of an earlier one, as that entry is never
// tokenised; with the code too it repeats the earlier entry. A type's entry whose code begins with the code
// of a common entry is never listed unless the codes are equal (an alias), and one whose text begins with the
// text of a common entry is never tokenised.
//
// A program line ends at a 00 byte: no keyword code may hold one, nor a character code that text reads back
// to (a show-only 00 is never looked up, so harmless). 0A and 0D are fine as character codes: they are glyphs
// of the Color Computer 3 screen and a tokenised line holds them; that a listing in the machine's character
// set cannot hold them inside a line does not depend on the table.
//
// BASIC type names are the section names of basic_code.dat and name no other section; each type refers to
// the common section, so a table without it is reported.
#include "table_check.h"

#include "ascii_text.h"
#include "program_refs.h"
#include "table_file.h"
#include "translate.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <sstream>

namespace {

const std::string commonSectionName;

std::string HexCode(const TableEntry& entry)
{
    std::string hex;
    for (size_t i = 0; i < entry.codeLength; ++i)
        hex += HexByte(entry.code[i]);
    return hex;
}

std::string CodeBytes(const TableEntry& entry)
{
    return std::string(entry.code.begin(), entry.code.begin() + static_cast<long>(entry.codeLength));
}

bool HoldsZeroByte(const TableEntry& entry)
{
    return CodeBytes(entry).find('\0') != std::string::npos;
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool BeginsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

const char* EncodingName(TableEncoding encoding)
{
    switch (encoding) {
    case TableEncoding::Utf8: return "UTF-8";
    case TableEncoding::Utf16LittleEndian: return "UTF-16 LE";
    case TableEncoding::Utf16BigEndian: return "UTF-16 BE";
    case TableEncoding::Utf32LittleEndian: return "UTF-32 LE";
    case TableEncoding::Utf32BigEndian: return "UTF-32 BE";
    case TableEncoding::Iso8859_1: return "ISO-8859-1";
    }
    return "";
}

class WarningList {
public:
    explicit WarningList(const char* file) : file(file) {}

    void Add(unsigned long line, const std::string& message) { warnings.push_back({file, line, message}); }

    // The warnings about the whole file first, then by line; those of one line in the order found.
    std::vector<TableWarning> InLineOrder()
    {
        std::stable_sort(warnings.begin(), warnings.end(),
                         [](const TableWarning& a, const TableWarning& b) { return a.line < b.line; });
        return warnings;
    }

private:
    const char* file;
    std::vector<TableWarning> warnings;
};

struct Item {
    unsigned long line;
    const TableEntry* entry;
};

struct Section {
    std::string name;
    unsigned long headerLine;
    std::vector<Item> items;   // the entries with a usable code, in the order the loader adds them
};

void CheckDecoding(const TableDecoding& decoding, WarningList& warnings)
{
    if (decoding.usedEncoding != TableEncoding::Iso8859_1)
        return;
    if (decoding.firstInvalidUtf8Line > 0) {
        warnings.Add(decoding.firstInvalidUtf8Line,
                     _("the first byte that is not UTF-8 is on this line, so the whole file is read as ISO-8859-1"));
    } else if (decoding.byteOrderMark) {
        const std::string name = EncodingName(*decoding.byteOrderMark);
        // TRANSLATORS: both values are the name of the encoding, such as UTF-16 LE.
        warnings.Add(0, FillIn(_("the file begins with a %s byte order mark but is not %s, so it is read as "
                                 "ISO-8859-1"),
                               {name, name}));
    }
}

// False when the entry has no usable code.
bool CheckCode(const TableLine& line, WarningList& warnings)
{
    const TableEntry& entry = line.entry;
    if (!entry.validCode) {
        warnings.Add(line.number,
                     entry.codeField.empty()
                         ? _("the entry has no code and is never used")
                         : FillIn(_("the code \"%s\" is not hexadecimal; the entry is never used"), {entry.codeField}));
        return false;
    }
    const bool plainDigits = std::all_of(entry.codeField.begin(), entry.codeField.end(), IsHexDigit);
    const size_t firstDigit = std::min(entry.codeField.find_first_not_of('0'), entry.codeField.size());
    if (!plainDigits)
        // TRANSLATORS: the values are the code as written in the table, then the hexadecimal code read from it.
        warnings.Add(line.number, FillIn(_("the code \"%s\" is read as %s; write it in hexadecimal digits only"),
                                         {entry.codeField, HexCode(entry)}));
    else if (entry.codeField.size() - firstDigit > 2 * TableCodeMaxLength)
        // TRANSLATORS: the values are the code as written in the table, then the hexadecimal code read from it.
        warnings.Add(line.number, FillIn(_("the code \"%s\" is longer than four bytes; it is read as %s"),
                                         {entry.codeField, HexCode(entry)}));
    return true;
}

void CheckIgnoredLine(const TableLine& line, WarningList& warnings)
{
    // "[]" is no header in the character table, which has no common section.
    if (line.text == "[]")
        warnings.Add(line.number, _("a character type needs a name: the line \"[]\" is ignored"));
    else
        warnings.Add(line.number, FillIn(_("the line \"%s\" has no comma and is ignored"), {line.text}));
}

// The sections as the loader builds them: a repeated header goes on with the section of that name, an
// entry before the first header is dropped, an entry without a usable code is never found.
std::vector<Section> ReadSections(const TableFile& file, WarningList& warnings)
{
    std::vector<Section> sections;
    Section* current = nullptr;
    for (const TableLine& line : file.lines) {
        switch (line.kind) {
        case TableLineKind::Blank:
        case TableLineKind::Comment: break;
        case TableLineKind::NoComma: CheckIgnoredLine(line, warnings); break;
        case TableLineKind::SectionHeader: {
            const auto same = std::find_if(sections.begin(), sections.end(),
                                           [&line](const Section& s) { return s.name == line.sectionName; });
            if (same != sections.end()) {
                warnings.Add(line.number,
                             // TRANSLATORS: the values are the section's name, then the line of its first header.
                             FillIn(_("the section \"%s\" already begins on line %s; the entries below join it"),
                                    {line.sectionName, std::to_string(same->headerLine)}));
                current = &*same;
            } else {
                sections.push_back({line.sectionName, line.number, {}});
                current = &sections.back();
            }
            break;
        }
        case TableLineKind::Entry:
            if (!current)
                warnings.Add(line.number,
                             FillIn(_("the entry \"%s\" comes before the first section header and is ignored"),
                                    {line.text}));
            else if (CheckCode(line, warnings))
                current->items.push_back({line.number, &line.entry});
            break;
        }
    }
    return sections;
}

// --- char_code.dat ---

const char showOnlyMark = '>';
const char readOnlyMark = '<';

bool Shows(const TableEntry& entry)
{
    return entry.attributes.find(readOnlyMark) == std::string::npos;
}

bool ReadsBack(const TableEntry& entry)
{
    return entry.attributes.find(showOnlyMark) == std::string::npos;
}

// Reading back looks up only characters from 80 up; an entry for one character below 80 of its own value
// changes nothing, any other text beginning below 80 is never read back.
bool TextNeverLookedUp(const TableEntry& entry)
{
    const bool ownCharacter = entry.codeLength == 1 && entry.text.size() == 1 &&
                              static_cast<unsigned char>(entry.text[0]) == entry.code[0];
    return static_cast<unsigned char>(entry.text[0]) < 0x80 && !ownCharacter;
}

void CheckCharacterEntry(const Item& item, WarningList& warnings)
{
    const TableEntry& entry = *item.entry;
    if (!Shows(entry) && !ReadsBack(entry))
        warnings.Add(item.line,
                     FillIn(_("the code %s is marked both \"<\" and \">\", so it is never used"), {HexCode(entry)}));
    if (entry.text.empty())
        warnings.Add(item.line, FillIn(_("the code %s has no text between single quotes"), {HexCode(entry)}));
    // Only the codes that text reads back to are written into program lines; a show-only 00 is harmless.
    if (ReadsBack(entry) && HoldsZeroByte(entry))
        warnings.Add(item.line, FillIn(_("the code %s reads back into a 00 byte, which a program line cannot hold"),
                                       {HexCode(entry)}));
}

void CheckCharacterSection(const Section& section, WarningList& warnings)
{
    std::map<std::string, unsigned long> shownBy;   // code bytes: line of the entry that shows them
    std::map<std::string, const Item*> readBy;      // text: the entry it reads back as
    for (const Item& item : section.items) {
        const TableEntry& entry = *item.entry;
        CheckCharacterEntry(item, warnings);
        if (Shows(entry)) {
            const auto shown = shownBy.emplace(CodeBytes(entry), item.line);
            if (!shown.second)
                // TRANSLATORS: the values are the hexadecimal code, then the line of the entry that shows it.
                warnings.Add(item.line, FillIn(_("the code %s is already shown by line %s; this entry is never shown "
                                                 "(mark it \"<\" if it only reads back)"),
                                               {HexCode(entry), std::to_string(shown.first->second)}));
        }
        if (!ReadsBack(entry) || entry.text.empty())
            continue;
        if (TextNeverLookedUp(entry)) {
            // TRANSLATORS: 80 is hexadecimal, the first character code that reading text back looks up.
            warnings.Add(item.line, FillIn(_("the text \"%s\" begins with a character below 80, which is never "
                                             "looked up; this entry never reads back (mark it \">\" if it only shows)"),
                                           {entry.text}));
            continue;
        }
        const auto read = readBy.emplace(entry.text, &item);
        if (!read.second)
            // TRANSLATORS: the values are the text, the hexadecimal code it reads back as and that entry's line.
            warnings.Add(item.line, FillIn(_("the text \"%s\" already reads back as %s (line %s); this entry never "
                                             "reads back (mark it \">\" if it only shows)"),
                                           {entry.text, HexCode(*read.first->second->entry),
                                            std::to_string(read.first->second->line)}));
    }
}

// --- basic_code.dat ---

// The words of an attribute text, split at blanks.
std::vector<std::string> AttributeWords(const std::string& attributes)
{
    std::vector<std::string> words;
    std::istringstream in(attributes);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

struct Keyword {
    const Item* item;
    std::string code;    // the code bytes
    std::string upper;   // the text in upper case, as it is matched
};

std::vector<Keyword> KeywordsOf(const Section& section)
{
    std::vector<Keyword> keywords;
    for (const Item& item : section.items)
        keywords.push_back({&item, CodeBytes(*item.entry), AsciiUpperCase(item.entry->text)});
    return keywords;
}

// The attribute words of a keyword: those of the conversions, then those of the program tools. Any other is
// ignored, and so is a tools' word on a keyword after which the rest of the line or statement is text.
void CheckKeywordAttributes(const Item& item, WarningList& warnings)
{
    static const char* const conversionWords[] = {"colon", "comment", "data", "verbatim"};
    const TableEntry& entry = *item.entry;
    bool textFollows = false;
    for (const std::string& word : AttributeWords(entry.attributes))
        textFollows |= word == "comment" || word == "data" || word == "verbatim";
    for (const std::string& word : AttributeWords(entry.attributes)) {
        const bool conversionWord =
            std::find(std::begin(conversionWords), std::end(conversionWords), word) != std::end(conversionWords);
        if (!conversionWord && !IsLineRefWord(word))
            // TRANSLATORS: the values are the attribute word and the keyword.
            warnings.Add(item.line, FillIn(_("the attribute \"%s\" of the keyword \"%s\" is unknown and ignored"),
                                           {word, entry.text}));
        else if (IsLineRefWord(word) && textFollows)
            // TRANSLATORS: the values are the attribute word and the keyword.
            warnings.Add(item.line, FillIn(_("the attribute \"%s\" of the keyword \"%s\" has no effect: what "
                                             "follows the keyword is text"),
                                           {word, entry.text}));
    }
}

void CheckKeywordEntry(const Item& item, WarningList& warnings)
{
    const TableEntry& entry = *item.entry;
    if (entry.text.empty())
        warnings.Add(item.line, FillIn(_("the code %s has no keyword"), {HexCode(entry)}));
    if (HoldsZeroByte(entry))
        warnings.Add(item.line, FillIn(_("the code %s holds a 00 byte, which ends a program line"), {HexCode(entry)}));
    CheckKeywordAttributes(item, warnings);
}

// The common entries that a BASIC type's section leaves in its search: those whose text it does not give
// another code.
std::vector<Keyword> CommonKeywordsKept(const std::vector<Keyword>& common, const std::vector<Keyword>& own)
{
    std::vector<Keyword> kept;
    for (const Keyword& entry : common) {
        const bool overridden = std::any_of(own.begin(), own.end(), [&entry](const Keyword& k) {
            return !k.upper.empty() && k.upper == entry.upper && k.code != entry.code;
        });
        if (!overridden)
            kept.push_back(entry);
    }
    return kept;
}

// An entry of a BASIC type's section against the common section, which is searched first: `common` all of
// its entries, `kept` those that the type's section does not override.
void CheckAgainstCommon(const Keyword& keyword, const std::vector<Keyword>& common, const std::vector<Keyword>& kept,
                        WarningList& warnings)
{
    for (const Keyword& earlier : common) {
        if (earlier.code == keyword.code && earlier.upper == keyword.upper) {
            warnings.Add(keyword.item->line,
                         // TRANSLATORS: the values are the keyword, its hexadecimal code and the line of the same
                         // entry.
                         FillIn(_("the keyword \"%s\" with code %s repeats line %s of the common section"),
                                {keyword.item->entry->text, HexCode(*keyword.item->entry),
                                 std::to_string(earlier.item->line)}));
            return;
        }
    }
    for (const Keyword& earlier : kept) {
        if (earlier.code != keyword.code && BeginsWith(keyword.code, earlier.code)) {
            warnings.Add(keyword.item->line,
                         // TRANSLATORS: the values are the hexadecimal code, then the common code and line that
                         // match first.
                         FillIn(_("the code %s is never listed: the common section's code %s (line %s) matches first"),
                                {HexCode(*keyword.item->entry), HexCode(*earlier.item->entry),
                                 std::to_string(earlier.item->line)}));
            break;
        }
    }
    for (const Keyword& earlier : kept) {
        if (!keyword.upper.empty() && !earlier.upper.empty() && BeginsWith(keyword.upper, earlier.upper)) {
            // TRANSLATORS: the values are the keyword, then the common keyword and line that match first.
            warnings.Add(keyword.item->line, FillIn(_("the keyword \"%s\" is never tokenised: the common section's "
                                                      "keyword \"%s\" (line %s) matches first"),
                                                    {keyword.item->entry->text, earlier.item->entry->text,
                                                     std::to_string(earlier.item->line)}));
            break;
        }
    }
}

void CheckKeywordSection(const std::vector<Keyword>& keywords, WarningList& warnings)
{
    std::map<std::string, const Keyword*> firstOfCode;
    std::map<std::string, const Keyword*> firstOfText;
    for (const Keyword& keyword : keywords) {
        CheckKeywordEntry(*keyword.item, warnings);
        const Keyword* sameCode = firstOfCode.emplace(keyword.code, &keyword).first->second;
        if (keyword.upper.empty())
            continue;
        const Keyword* sameText = firstOfText.emplace(keyword.upper, &keyword).first->second;
        if (sameText == &keyword)
            continue;
        const std::string& text = keyword.item->entry->text;
        const std::string earlierLine = std::to_string(sameText->item->line);
        if (sameCode == sameText) {
            // TRANSLATORS: the values are the keyword, its hexadecimal code and the line of the same entry.
            warnings.Add(keyword.item->line, FillIn(_("the keyword \"%s\" with code %s repeats line %s"),
                                                    {text, HexCode(*keyword.item->entry), earlierLine}));
        } else {
            // TRANSLATORS: the values are the keyword, the line and code of its first entry, then this entry's code.
            warnings.Add(keyword.item->line, FillIn(_("the keyword \"%s\" is already on line %s with code %s, so "
                                                      "it is never tokenised as %s"),
                                                    {text, earlierLine, HexCode(*sameText->item->entry),
                                                     HexCode(*keyword.item->entry)}));
        }
    }
}

std::vector<TableWarning> CheckTable(const std::vector<unsigned char>& bytes, const char* fileName,
                                     const TableSyntax& syntax,
                                     void (*checkSections)(const std::vector<Section>&, WarningList&))
{
    WarningList warnings(fileName);
    const TableFile file = ReadTableFile(bytes, syntax);
    CheckDecoding(file.decoding, warnings);
    checkSections(ReadSections(file, warnings), warnings);
    return warnings.InLineOrder();
}

void CheckCharacterSections(const std::vector<Section>& sections, WarningList& warnings)
{
    if (sections.empty())
        warnings.Add(0, _("there is no character type section, so the program does not start"));
    for (const Section& section : sections)
        CheckCharacterSection(section, warnings);
}

void CheckKeywordSections(const std::vector<Section>& sections, WarningList& warnings)
{
    const auto common = std::find_if(sections.begin(), sections.end(),
                                     [](const Section& s) { return s.name == commonSectionName; });
    if (common == sections.end())
        warnings.Add(0, _("there is no common section \"[]\", which every BASIC type searches first"));
    const std::vector<Keyword> commonKeywords = common == sections.end() ? std::vector<Keyword>() : KeywordsOf(*common);
    for (const Section& section : sections) {
        const std::vector<Keyword> keywords = KeywordsOf(section);
        CheckKeywordSection(keywords, warnings);
        if (common != sections.end() && &section == &*common)
            continue;
        const std::vector<Keyword> kept = CommonKeywordsKept(commonKeywords, keywords);
        for (const Keyword& keyword : keywords)
            CheckAgainstCommon(keyword, commonKeywords, kept, warnings);
    }
}

}  // namespace

std::string FormatTableWarning(const TableWarning& warning)
{
    if (warning.line == 0)
        return warning.file + ": " + warning.message;
    // TRANSLATORS: the values are the table file's name, the line number and the warning.
    return FillIn(_("%s: line %s: %s"), {warning.file, std::to_string(warning.line), warning.message});
}

std::vector<TableWarning> CheckCharTable(const std::vector<unsigned char>& bytes)
{
    return CheckTable(bytes, CharTableFileName, CharTableSyntax, CheckCharacterSections);
}

std::vector<TableWarning> CheckBasicTable(const std::vector<unsigned char>& bytes)
{
    return CheckTable(bytes, BasicTableFileName, BasicTableSyntax, CheckKeywordSections);
}

std::vector<TableWarning> CheckTables(const std::vector<unsigned char>& charCode,
                                      const std::vector<unsigned char>& basicCode)
{
    std::vector<TableWarning> warnings = CheckCharTable(charCode);
    const std::vector<TableWarning> basic = CheckBasicTable(basicCode);
    warnings.insert(warnings.end(), basic.begin(), basic.end());
    return warnings;
}
