#pragma once

// The embedded editor's application object: its preferences, its own clipboard and the documents it
// has open. Each application object is independent of every other, so several can work in parallel
// threads (one per worker); one object is used by one thread at a time.

#include "editor/atomic_save.h"
#include "editor/color_conversion.h"
#include "editor/raster.h"
#include "platform/failure.h"
#include "platform/image_editor.h"

#include <memory>
#include <optional>
#include <vector>

namespace stampwell::editor {

class EmbeddedDocument;

// The clipboard converted for the documents it was last pasted into: a run pastes one watermark
// into document after document of the same mode and depth.
struct ClipboardConversion {
    ColorSpace space;
    int depth = 8;
    Raster pixels;
};

struct ApplicationState {
    int rulerUnits = static_cast<int>(platform::RulerUnit::Pixels);
    int typeUnits = static_cast<int>(platform::TypeUnit::Points);
    int displayDialogs = static_cast<int>(platform::DialogMode::All);
    std::optional<RgbaImage> clipboard;
    std::optional<ClipboardConversion> clipboardConverted;  // of the clipboard as it is now
    std::vector<std::shared_ptr<EmbeddedDocument>> documents;
    std::weak_ptr<EmbeddedDocument> activeDocument;
    SaveFaults saveFaults;
    platform::EditorNotices* notices = nullptr;
};

class EmbeddedApplication : public platform::EditorApplication, private platform::EditorPreferences {
public:
    explicit EmbeddedApplication(SaveFaults saveFaults = {}, platform::EditorNotices* notices = nullptr);
    ~EmbeddedApplication() override;

    platform::EditorPreferences& preferences() override;
    int displayDialogs() const override;
    void setDisplayDialogs(int mode) override;
    platform::DocumentHandle open(const std::string& path) override;
    void setActiveDocument(const platform::DocumentHandle& document) override;
    void quit() override;

    // The clipboard as Copy left it, for tests and tools.
    const std::optional<RgbaImage>& clipboard() const;

private:
    int rulerUnits() const override;
    void setRulerUnits(int units) override;
    int typeUnits() const override;
    void setTypeUnits(int units) override;

    const ApplicationState& state() const;
    ApplicationState& state();

    std::shared_ptr<ApplicationState> state_;
};

// The factory the program uses by default: every application object is a fresh embedded editor.
class EmbeddedEditorFactory : public platform::ImageEditorFactory {
public:
    // Made before the program's workers start, so it takes what saving needs from the process then.
    explicit EmbeddedEditorFactory(SaveFaults saveFaults = {}, platform::EditorNotices* notices = nullptr);
    std::unique_ptr<platform::EditorApplication> createApplication() override;

private:
    SaveFaults saveFaults_;
    platform::EditorNotices* notices_;
};

}  // namespace stampwell::editor
