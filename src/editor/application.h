#pragma once

// The embedded editor's application object: its preferences, the clipboard it shares with the other
// application objects of its factory, and the documents it has open. Apart from the clipboard each
// is independent of every other, so several can work in parallel threads (one per worker); one
// object is used by one thread at a time.

#include "editor/atomic_save.h"
#include "editor/colour/color_conversion.h"
#include "editor/raster.h"
#include "kernel/failure.h"
#include "platform/image_editor.h"

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace stampwell::editor {

class EmbeddedDocument;

// What Copy leaves for Paste. Application objects made by one factory share it, as programs share
// the system's clipboard: a run's workers paste the watermark one of them copied, and nobody holds a
// second copy of it. The picture itself is never changed, only replaced.
class Clipboard {
public:
    void set(RgbaImage image);
    std::shared_ptr<const RgbaImage> get() const;  // none before the first Copy

    // The picture in a document's mode and depth. A run pastes one watermark into document after
    // document of the same kind, so the last conversion is kept until a new Copy.
    Raster convertedFor(const ColorSpace& space, int depth);

private:
    struct Conversion {
        std::shared_ptr<const RgbaImage> of;
        ColorSpace space;
        int depth = 8;
        Raster pixels;
    };

    mutable std::mutex mutex_;
    std::shared_ptr<const RgbaImage> image_;
    std::shared_ptr<const Conversion> converted_;
};

struct ApplicationState {
    platform::RulerUnit rulerUnits = platform::RulerUnit::Pixels;
    platform::TypeUnit typeUnits = platform::TypeUnit::Points;
    platform::DialogMode displayDialogs = platform::DialogMode::All;
    std::shared_ptr<Clipboard> clipboard;
    std::vector<std::shared_ptr<EmbeddedDocument>> documents;
    std::weak_ptr<EmbeddedDocument> activeDocument;
    SaveFaults saveFaults;
    platform::EditorNotices* notices = nullptr;
};

class EmbeddedApplication : public platform::EditorApplication, private platform::EditorPreferences {
public:
    explicit EmbeddedApplication(SaveFaults saveFaults = {}, platform::EditorNotices* notices = nullptr,
                                 std::shared_ptr<Clipboard> clipboard = std::make_shared<Clipboard>());
    ~EmbeddedApplication() override;

    platform::EditorPreferences& preferences() override;
    platform::DialogMode displayDialogs() const override;
    void setDisplayDialogs(platform::DialogMode mode) override;
    platform::DocumentHandle open(const std::string& path) override;
    void setActiveDocument(const platform::DocumentHandle& document) override;
    void quit() override;

    // The clipboard as Copy left it (none before a Copy), for tests and tools.
    std::shared_ptr<const RgbaImage> clipboard() const;

private:
    platform::RulerUnit rulerUnits() const override;
    void setRulerUnits(platform::RulerUnit units) override;
    platform::TypeUnit typeUnits() const override;
    void setTypeUnits(platform::TypeUnit units) override;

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
    std::shared_ptr<Clipboard> clipboard_ = std::make_shared<Clipboard>();
};

}  // namespace stampwell::editor
