#pragma once

// Every failure of the editor is a stampwell::Failure with the editor's number; the text says which
// file and why, so a report is useful without a log.

#include "kernel/failure.h"

#include <string>

namespace stampwell::editor {

inline Failure editorError(const std::string& description) {
    return Failure(failure_number::EditorFailure, description);
}

// A failure whose text already says what was being done to which file: callers pass it on as it is
// instead of wrapping it in their own "Cannot ..." (which would name the file twice).
class FileFailure : public Failure {
public:
    using Failure::Failure;
};

// "<what> '<path>': <why>", the shape of every message that concerns a file.
inline FileFailure fileError(const std::string& what, const std::string& path, const std::string& why) {
    return FileFailure(failure_number::EditorFailure, what + " '" + path + "': " + why);
}

}  // namespace stampwell::editor
