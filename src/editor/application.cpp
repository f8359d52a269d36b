/*
 * Implements the embedded editor's application objects and the clipboard their factory shares.
 * EmbeddedApplication keeps its settings and open documents in an ApplicationState that it also
 * hands to each document it opens. quit discards the documents and drops the state, after which
 * the preference, document and clipboard calls throw. Every application from one factory shares
 * one Clipboard. A Copy replaces its picture, and convertedFor keeps the last conversion, keyed by
 * picture, mode, ICC profile and depth, so workers pasting one watermark into documents of one
 * kind convert it once.
 */
#include "editor/application.h"

#include "editor/document.h"
#include "editor/editor_error.h"
#include "editor/save_setup.h"

#include <algorithm>

namespace stampwell::editor {

namespace {

// The bounds are inclusive; RulerUnits 9 gives "Invalid property value: RulerUnits must be 1 to 7,
// not 9".
void checkRange(int value, int low, int high, const char* what) {
    if (value < low || value > high)
        throw Failure(failure_number::InvalidPropertyValue,
                      std::string("Invalid property value: ") + what + " must be " + std::to_string(low) + " to " +
                          std::to_string(high) + ", not " + std::to_string(value));
}

}  // namespace

void Clipboard::set(RgbaImage image) {
    auto copied = std::make_shared<const RgbaImage>(std::move(image));
    std::lock_guard lock(mutex_);
    image_ = std::move(copied);
    // A new picture makes the kept conversion useless, so it is dropped with the same lock held.
    converted_.reset();
}

std::shared_ptr<const RgbaImage> Clipboard::get() const {
    std::lock_guard lock(mutex_);
    // The caller's pointer keeps the picture alive even after a later Copy replaces it.
    return image_;
}

Raster Clipboard::convertedFor(const ColorSpace& space, int depth) {
    std::shared_ptr<const RgbaImage> image;
    std::shared_ptr<const Conversion> last;
    {
        std::lock_guard lock(mutex_);
        image = image_;
        last = converted_;
    }
    // The cache counts only for the very picture last converted, compared by pointer, in the same
    // depth, mode and ICC profile.
    if (!image) throw editorError("Cannot paste: the clipboard is empty");
    if (last && last->of == image && last->depth == depth && last->space.mode == space.mode &&
        last->space.iccProfile == space.iccProfile)
        return last->pixels;
    // Converted without the lock, so that workers pasting into documents of other kinds wait for nobody.
    auto made = std::make_shared<const Conversion>(Conversion{image, space, depth, rgbaToRaster(*image, space, depth)});
    std::lock_guard lock(mutex_);
    // Stored only if no Copy came in meanwhile; two workers converting at once each return their
    // own pixels, and the later one's conversion is kept.
    if (image_ == image) converted_ = made;
    return made->pixels;
}

EmbeddedApplication::EmbeddedApplication(SaveFaults saveFaults, platform::EditorNotices* notices,
                                         std::shared_ptr<Clipboard> clipboard)
    : state_(std::make_shared<ApplicationState>()) {
    state_->saveFaults = saveFaults;
    state_->notices = notices;
    state_->clipboard = std::move(clipboard);
}

EmbeddedApplication::~EmbeddedApplication() {
    // A destructor after an explicit quit does nothing more.
    if (state_) quit();
}

const ApplicationState& EmbeddedApplication::state() const {
    if (!state_) throw editorError("The image editor has quit");
    return *state_;
}

ApplicationState& EmbeddedApplication::state() {
    if (!state_) throw editorError("The image editor has quit");
    return *state_;
}

platform::EditorPreferences& EmbeddedApplication::preferences() {
    // Called only for its check, so that preferences of a quit application throw; the application
    // itself serves as its preferences through private inheritance.
    state();
    return *this;
}

platform::RulerUnit EmbeddedApplication::rulerUnits() const { return state().rulerUnits; }
void EmbeddedApplication::setRulerUnits(platform::RulerUnit units) {
    // The enumeration's numeric value is checked, so a value cast from outside the range is
    // refused before it is stored.
    checkRange(static_cast<int>(units), 1, 7, "RulerUnits");
    state().rulerUnits = units;
}
platform::TypeUnit EmbeddedApplication::typeUnits() const { return state().typeUnits; }
void EmbeddedApplication::setTypeUnits(platform::TypeUnit units) {
    checkRange(static_cast<int>(units), 1, 3, "TypeUnits");
    state().typeUnits = units;
}
platform::DialogMode EmbeddedApplication::displayDialogs() const { return state().displayDialogs; }
void EmbeddedApplication::setDisplayDialogs(platform::DialogMode mode) {
    checkRange(static_cast<int>(mode), 1, 3, "DisplayDialogs");
    state().displayDialogs = mode;
}

platform::DocumentHandle EmbeddedApplication::open(const std::string& path) {
    ApplicationState& s = state();
    auto document = EmbeddedDocument::open(path, state_);
    s.documents.push_back(document);
    // The opened document is appended and becomes the active one, whatever was active before.
    s.activeDocument = document;
    return document;
}

void EmbeddedApplication::setActiveDocument(const platform::DocumentHandle& document) {
    ApplicationState& s = state();
    auto it =
        std::find_if(s.documents.begin(), s.documents.end(), [&](const auto& d) { return d.get() == document.get(); });
    // Documents are compared by address; a null handle, or one this application did not open, is
    // refused.
    if (!document || it == s.documents.end()) throw editorError("The document is not open in this editor");
    s.activeDocument = *it;
}

void EmbeddedApplication::quit() {
    if (!state_) return;
    // Detach first: closing a document removes it from the list being walked.
    auto documents = std::move(state_->documents);
    for (auto& document : documents) document->discard();
    // From here on state() throws, and a second quit returns at once.
    state_.reset();
}

std::shared_ptr<const RgbaImage> EmbeddedApplication::clipboard() const { return state().clipboard->get(); }

EmbeddedEditorFactory::EmbeddedEditorFactory(SaveFaults saveFaults, platform::EditorNotices* notices)
    : saveFaults_(saveFaults), notices_(notices) {
    prepareEditorForSaving();
}

std::unique_ptr<platform::EditorApplication> EmbeddedEditorFactory::createApplication() {
    // Each application gets the factory's one Clipboard, so a Copy in one worker is what every
    // other worker pastes.
    return std::make_unique<EmbeddedApplication>(saveFaults_, notices_, clipboard_);
}

}  // namespace stampwell::editor
