// Export of the opened program.
#include "parse.h"
