#pragma once

// Every failure of the editor is a stampwell::Failure with the editor's number; the text says which
// file and why, so a report is useful without a log.

#include "platform/failure.h"

#include <string>

namespace stampwell::editor {

inline Failure editorError(const std::string& description) {
    return Failure(failure_number::EditorFailure, description);
}

// "<what> '<path>': <why>", the shape of every message that concerns a file.
inline Failure fileError(const std::string& what, const std::string& path, const std::string& why) {
    return Failure(failure_number::EditorFailure, what + " '" + path + "': " + why);
}

}  // namespace stampwell::editor
