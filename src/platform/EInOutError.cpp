/*
 * Sorts errno values into a few fixed texts and carries the code, path and text in one exception.
 */
#include "platform/EInOutError.h"

#include <cerrno>

namespace trovanka {

std::string ioErrorText(int errorCode) {
    switch (errorCode) {
        case ENOENT:
            return "File not found";
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return "Invalid filename";
        case EMFILE:
        case ENFILE:
            return "Too many open files";
        case EACCES:
        case EPERM:
            return "File access denied";
        default:
            // Other codes keep their number, so a code of 5 reads "I/O error 5".
            return "I/O error " + std::to_string(errorCode);
    }
}

// The text comes from the code alone, so a handler that wants to name the file must ask path().
EInOutError::EInOutError(int errorCode, std::string path)
    : std::runtime_error(ioErrorText(errorCode)), errorCode_(errorCode), path_(std::move(path)) {}

EInOutError::EInOutError(int errorCode, std::string path, const std::string& message)
    : std::runtime_error(message), errorCode_(errorCode), path_(std::move(path)) {}

}  // namespace trovanka
