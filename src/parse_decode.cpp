// Intermediate code to Ascii text.
#include "parse.h"
