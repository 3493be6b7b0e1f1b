// Shared parts of the fuzz targets (see fuzz_support.h).
#include "fuzz_support.h"

#include <wx/dir.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/strconv.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuzzing {

namespace {

void RemoveScratch()
{
    wxFileName::Rmdir(ScratchDir(), wxPATH_RMDIR_RECURSIVE);
}

}  // namespace

wxString ShippedAppDir()
{
    return wxString::FromUTF8(TOKENAR_APP_DIR);
}

Parse& ShippedParser()
{
    static std::unique_ptr<Parse> parser;
    if (!parser) {
        parser = std::make_unique<Parse>(ShippedAppDir());
        Require(parser->Init(), "the shipped code tables load");
    }
    return *parser;
}

const wxString& ScratchDir()
{
    static wxString path;
    if (path.empty()) {
        const wxString base = wxFileName::CreateTempFileName("tokenar-fuzz-");
        wxRemoveFile(base);
        Require(wxMkdir(base), "the scratch folder can be made");
        path = base + wxFileName::GetPathSeparator();
        std::atexit(RemoveScratch);
    }
    return path;
}

wxString WriteScratch(const wxString& name, const std::string& bytes)
{
    const wxString path = ScratchDir() + name;
    wxFile file(path, wxFile::write);
    Require(file.IsOpened() && file.Write(bytes.data(), bytes.size()) == bytes.size(), "a scratch file is written");
    return path;
}

std::string ReadWhole(const wxString& path)
{
    wxFile file(path);
    Require(file.IsOpened(), "a scratch file can be opened");
    std::string bytes(static_cast<size_t>(file.Length()), '\0');
    if (!bytes.empty())
        Require(file.Read(&bytes[0], bytes.size()) == static_cast<ssize_t>(bytes.size()), "a scratch file is read");
    return bytes;
}

std::string AsBytes(const uint8_t* data, size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

wxArrayString SplitLines(const std::string& bytes, bool utf8)
{
    wxArrayString lines;
    size_t start = 0;
    while (start <= bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = bytes.size();
        const char* text = bytes.data() + start;
        const size_t length = end - start;
        wxString line = utf8 ? wxString::FromUTF8(text, length) : wxString();
        if (line.empty())
            line = wxString(text, wxConvISO8859_1, length);
        lines.Add(line);
        if (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

wxArrayString BasicTypes(const Parse& parser)
{
    wxArrayString names;
    parser.GetBasicTypes(names);
    return names;
}

wxArrayString CharTypes(const Parse& parser)
{
    wxArrayString names;
    parser.GetCharTypes(names);
    return names;
}

void Require(bool holds, const char* promise)
{
    if (holds)
        return;
    std::fprintf(stderr, "Broken promise: %s\n", promise);
    std::abort();
}

void RequireStopRecorded(bool completed, const ParseResult& result, enumPrErrCode stopCode)
{
    if (completed)
        return;
    Require(result.GetCount() > 0 && result.Item(result.GetCount() - 1).code == stopCode,
            "a conversion that stops records why as its last problem");
}

}  // namespace fuzzing

// Called by libFuzzer once before the first input: starts wxBase, silences the engine's messages and
// loads the shipped tables.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static wxInitializer wx;
    fuzzing::Require(wx.IsOk(), "wxBase starts");
    wxLog::EnableLogging(false);
    SetPsErrPresenter([](wxWindow*, enumPsErrType, const wxString&, const wxString&) {});
    fuzzing::ShippedParser();
    fuzzing::ScratchDir();
    return 0;
}
