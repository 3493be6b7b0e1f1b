// Where the program's files lie: beside the executable in the build tree (data/, lang/), or under
// share/ next to its bin/ folder once installed.
#pragma once

#include <string>

// The folder of the running executable, without a trailing separator: that of the target of the link
// `selfLink` (the kernel's name for the running program), or, when that cannot be read, that of `argv0` made
// absolute (the current folder when `argv0` is null or empty).
std::string ExecutableFolder(const char* argv0, const std::string& selfLink = "/proc/self/exe");

// The folder of the code tables, ending with a separator: `exeFolder`/data/ when it holds basic_code.dat,
// else `exeFolder`/../share/tokenar/data/ when that does, else the first (which the error message names).
std::string FindDataFolder(const std::string& exeFolder);

// The folder of the translation catalogs (LANG/LC_MESSAGES/tokenar.mo), ending with a separator:
// `exeFolder`/lang/ when it exists, else `exeFolder`/../share/locale/ when that exists, else the first.
std::string FindLocaleFolder(const std::string& exeFolder);
