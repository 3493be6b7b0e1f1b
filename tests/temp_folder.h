// Temporary folders for the tests of every layer, and reading and writing whole files in them.
#pragma once

#include <string>

// The whole file; throws std::runtime_error naming the file when it cannot be read.
std::string ReadFile(const std::string& path);
// Creates or replaces the file; throws std::runtime_error naming the file when it cannot be written.
void WriteFile(const std::string& path, const std::string& bytes);

// A fresh folder below the system's temporary folder, removed with everything in it on destruction.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path; }   // ends with '/'
    std::string File(const std::string& name) const { return path + name; }
    // Writes the file `name` in this folder, creating the folders on its way, and returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;
    // Whether `name` is there, as a file, a folder or a link (followed or not).
    bool Exists(const std::string& name) const;

    // Makes this folder an application folder whose data/ holds the given tables.
    void WriteTables(const std::string& basicCode, const std::string& charCode) const;

private:
    std::string path;
};
