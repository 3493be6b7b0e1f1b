// Character set conversion between Ascii text and UTF-8 text.
#include "parse.h"
