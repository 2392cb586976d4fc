// The input/output error of the map file layer: a system error code, the text of its condition and the file.
#pragma once

#include <stdexcept>
#include <string>

namespace trovanka {

// The text of a system error code (an errno value): "File not found", "Invalid filename",
// "Too many open files", "File access denied", or "I/O error <code>".
std::string ioErrorText(int errorCode);

class EInOutError : public std::runtime_error {
public:
    // what() is ioErrorText(errorCode); path names the file the operation was on.
    EInOutError(int errorCode, std::string path);
    // The same error with a text of its own in what(), for a message that names the operation.
    EInOutError(int errorCode, std::string path, const std::string& message);

    int ErrorCode() const { return errorCode_; }
    const std::string& path() const { return path_; }

private:
    int errorCode_;
    std::string path_;
};

}  // namespace trovanka
