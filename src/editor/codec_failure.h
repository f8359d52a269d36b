#pragma once

// The one place where a codec error becomes the user's message, built from its fields.

#include "editor/editor_error.h"
#include "editor/psd/error.h"

#include <string>

namespace stampwell::editor {

// "<action> '<path>': <why>". A fault of a document's bytes reads "truncated or damaged PSD data
// (<section>, byte <offset>: <problem>)"; any other codec failure gives its problem. The document
// the error concerns is named as well only when it is not `path` itself, so no file appears twice.
FileFailure codecFailure(const std::string& action, const std::string& path, const psd::Error& error);

}  // namespace stampwell::editor
