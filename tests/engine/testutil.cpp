// Helpers shared by the engine tests (see testutil.h).
#include "testutil.h"

#include <wx/dir.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <stdexcept>

namespace testutil {

std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (int v : values)
        bytes.push_back(static_cast<char>(v));
    return bytes;
}

std::string ReadFile(const wxString& path)
{
    wxFile file(path);
    if (!file.IsOpened())
        throw std::runtime_error("cannot open " + path.ToStdString());
    std::string bytes(static_cast<size_t>(file.Length()), '\0');
    if (!bytes.empty() && file.Read(&bytes[0], bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("cannot read " + path.ToStdString());
    return bytes;
}

void WriteFile(const wxString& path, const std::string& bytes)
{
    wxFile file(path, wxFile::write);
    if (!file.IsOpened() || file.Write(bytes.data(), bytes.size()) != bytes.size())
        throw std::runtime_error("cannot write " + path.ToStdString());
}

TempDir::TempDir()
{
    wxString base = wxFileName::CreateTempFileName("tokenar-test-");
    wxRemoveFile(base);
    if (!wxMkdir(base))
        throw std::runtime_error("cannot create a temporary folder");
    path = base + wxFileName::GetPathSeparator();
}

TempDir::~TempDir()
{
    wxFileName::Rmdir(path, wxPATH_RMDIR_RECURSIVE);
}

wxString TempDir::Write(const wxString& name, const std::string& bytes) const
{
    WriteFile(File(name), bytes);
    return File(name);
}

void TempDir::WriteTables(const std::string& basicCode, const std::string& charCode) const
{
    wxMkdir(path + "data");
    WriteFile(path + "data/basic_code.dat", basicCode);
    WriteFile(path + "data/char_code.dat", charCode);
}

MessageCapture::MessageCapture()
{
    previous = SetPsErrPresenter(
        [this](wxWindow*, enumPsErrType type, const wxString& caption, const wxString& message) {
            shown.push_back({type, caption, message});
        });
}

MessageCapture::~MessageCapture()
{
    SetPsErrPresenter(previous);
}

}  // namespace testutil
