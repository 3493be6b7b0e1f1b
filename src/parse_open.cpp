// Opening an input file and rebuilding the display lines.
#include "parse.h"
