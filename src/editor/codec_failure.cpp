/*
 * Turns a codec error into a FileFailure for the user. The error's own file is named only when it
 * differs from `path`, and byte-level detail is given only when the error carries an offset.
 */
#include "editor/codec_failure.h"

namespace stampwell::editor {

namespace {

std::string otherFile(const psd::Error& error, const std::string& path) {
    const std::string file = error.file().string();
    return file.empty() || file == path ? std::string() : "'" + file + "'";
}

std::string reasonOf(const psd::Error& error, const std::string& path) {
    const std::string other = otherFile(error, path);
    // With no byte offset, only the problem text is given, prefixed by the other file when there
    // is one.
    if (!error.offset()) return other.empty() ? error.problem() : other + ": " + error.problem();
    return "truncated or damaged PSD data" + (other.empty() ? std::string() : " in " + other) + " (" + error.section() +
           ", byte " + std::to_string(*error.offset()) + ": " + error.problem() + ")";
}

}  // namespace

FileFailure codecFailure(const std::string& action, const std::string& path, const psd::Error& error) {
    return fileError(action, path, reasonOf(error, path));
}

}  // namespace stampwell::editor
