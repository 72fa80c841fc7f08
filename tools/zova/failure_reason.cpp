/*
 * Turns the error code of a failed call into the end of an error line. Both public functions match
 * the codes whose wording depends on loading or saving first, then try the table they share, and
 * last fall back to a text for unlisted codes. A load's text brings its own opening, while a
 * save's is the bare reason, which the caller prefixes.
 */
#include "failure_reason.h"

namespace zova::cli {
namespace {

// Reasons every call may give, for loads and saves alike; empty for the
// codes whose words depend on the call.
std::string CommonReason(DWORD code) {
    // An empty result sends the caller on to UnknownReason.
    switch (code) {
    case ERROR_PATH_NOT_FOUND: return "there is no such folder";
    case ERROR_NOT_ENOUGH_MEMORY: return "there was not enough memory, or the picture is larger than the library takes";
    case ERROR_NO_SYSTEM_RESOURCES: return "the process has used up the GDI objects it may hold";
    case ERROR_DISK_FULL: return "the disk is full";
    case ERROR_INVALID_HANDLE: return "the library knows no such picture";
    case ERROR_INVALID_PARAMETER: return "the library cannot take the name or options it was given";
    default: return {};
    }
}

std::string UnknownReason(DWORD code) {
    // Only a save gets here with zero, as LoadFailureText answers that code itself.
    if (code == ERROR_SUCCESS) return "the library gave no reason";
    return "the library gave error " + std::to_string(code);
}

}  // namespace

std::string LoadFailureText(DWORD code, const char* typeName) {
    // Ends in ": " for a reason to follow; the case without one cuts those two characters off, so
    // both must change together.
    const std::string decoded = std::string("could not be decoded as a ") + typeName + " picture: ";
    switch (code) {
    // No reason given: the load failed, which is all that can be said.
    case ERROR_SUCCESS: return decoded.substr(0, decoded.size() - 2);
    case ERROR_INVALID_DATA: return decoded + "the file is not a " + typeName + " picture the library can decode";
    case ERROR_NOT_SUPPORTED: return decoded + "the library does not take this kind of " + typeName + " picture";
    case ERROR_FILE_NOT_FOUND: return "could not be read: there is no such file";
    case ERROR_ACCESS_DENIED: return "could not be read: it may not be read";
    default: break;
    }
    const std::string common = CommonReason(code);
    return "could not be read: " + (common.empty() ? UnknownReason(code) : common);
}

std::string SaveFailureReason(DWORD code, const char* formatName) {
    switch (code) {
    case ERROR_ACCESS_DENIED: return "the file is read-only or may not be written";
    case ERROR_NOT_SUPPORTED: return std::string(formatName) + " files do not take a picture of this depth";
    // A save makes its target, so "not found" is put down to the folder, not the file.
    case ERROR_FILE_NOT_FOUND: return "there is no such folder";
    case ERROR_INVALID_DATA: return "the picture's pixels could not be read";
    default: break;
    }
    const std::string common = CommonReason(code);
    return common.empty() ? UnknownReason(code) : common;
}

}  // namespace zova::cli
