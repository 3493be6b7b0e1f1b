// Entry point of the window program: the toolkit's main creates TokenarApp and runs it.
#include "tokenar.h"

wxIMPLEMENT_APP(TokenarApp);
