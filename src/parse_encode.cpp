// Ascii text to intermediate code.
#include "parse.h"
