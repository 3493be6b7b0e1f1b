// Input format detection and the text line reader.
#include "parse.h"
