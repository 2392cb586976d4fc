// Files and folders of a test: a file's bytes read back or written, and a fresh folder removed afterwards.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace trovanka::test {

// The bytes of `p`, unchanged; "" where it cannot be read.
inline std::string contentOf(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Makes `p` hold exactly `text`, with no translation of line breaks.
inline void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// A new, empty folder under the system's temporary folder, its name `prefix` and six random characters;
// an empty path where none could be made.
inline std::filesystem::path makeTestFolder(const std::string& prefix) {
    std::string name = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (::mkdtemp(name.data()) == nullptr) return {};
    return name;
}

// Removes `folder` and everything below it, even where a test took away its owner's rights to a folder
// below: those are given back first. Failures are ignored, as a test's clean-up has no one to tell.
inline void removeTestFolder(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    for (const auto& e : fs::recursive_directory_iterator(folder, ignored)) {
        if (e.is_directory(ignored) && !e.is_symlink(ignored))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(folder, ignored);
}

}  // namespace trovanka::test
