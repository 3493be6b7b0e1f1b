// The one place where the engine's texts meet a translation: every user-visible English text passes through
// _(), which asks the translator that the front end installed (the window's catalogs, the command line's
// gettext); without one the English text is kept.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Turns an English text (the catalog key) into the text shown to the user.
using TextTranslator = std::function<std::string(const char* english)>;

// Installs `translator` for every later _() and returns the one it replaces; an empty function keeps English.
TextTranslator SetTextTranslator(TextTranslator translator);

// The text shown for the English catalog key `english`.
std::string TranslateText(const char* english);

// The words of `pattern` between its "%s" placeholders: one more piece than placeholders.
std::vector<std::string> PatternPieces(const std::string& pattern);

// `pattern` with its "%s" replaced by `values`, in order; a placeholder without a value is left out. A
// translated pattern keeps its values in the same order and puts the words around them as its language needs.
std::string FillIn(const std::string& pattern, const std::vector<std::string>& values);

#ifndef _
#define _(english) TranslateText(english)
#endif

// Marks a text for the catalog where it stands in a table; TranslateText turns it into the user's language
// where it is used.
#ifndef N_
#define N_(english) english
#endif
