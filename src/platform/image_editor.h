#pragma once

// The image editor as the batch run drives it: an application object with its preferences and
// documents, and each document's layers, active layer and selection. Every member may throw
// stampwell::Failure; no result code is ever inspected.
//
// Handles are shared pointers so that a caller can keep a layer or document while it works with it;
// a handle outliving its document fails on use instead of dangling.

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace stampwell::platform {

// A selection outline: points (x, y) in pixels; the batch run passes five, the last closing it.
using Region = std::vector<std::pair<double, double>>;

enum class RulerUnit : int {
    Pixels = 1,
    Inches = 2,
    Centimeters = 3,
    Millimeters = 4,
    Points = 5,
    Picas = 6,
    Percent = 7
};
enum class TypeUnit : int { Pixels = 1, Points = 2, Millimeters = 3 };
enum class DialogMode : int { All = 1, ErrorsOnly = 2, None = 3 };
// What closing does with a document's unsaved changes. Ask leaves it to the editor, which has no
// one to ask during a run and discards them.
enum class CloseMode : int { Ask = 0, SaveChanges = 1, DiscardChanges = 2 };
// Where a moved layer goes relative to another: just above it.
enum class LayerPlacement : int { Before = 3 };

class EditorLayer {
public:
    virtual ~EditorLayer() = default;
    virtual std::string name() const = 0;
    virtual void setName(const std::string& name) = 0;
    // Moves this layer relative to `relativeTo`; only LayerPlacement::Before is supported.
    virtual void move(const EditorLayer& relativeTo, LayerPlacement placement) = 0;
};
using LayerHandle = std::shared_ptr<EditorLayer>;

// The top level of a document's layer stack; item 1 is the top layer, groups count as items.
class EditorLayers {
public:
    virtual ~EditorLayers() = default;
    virtual int count() const = 0;
    virtual LayerHandle item(int index) const = 0;  // 1-based
};

class EditorSelection {
public:
    virtual ~EditorSelection() = default;
    virtual void selectAll() = 0;
    virtual void copy() = 0;  // onto the clipboard (see ImageEditorFactory)
    virtual void select(const Region& region) = 0;
};

class EditorDocument {
public:
    virtual ~EditorDocument() = default;
    virtual EditorLayers& layers() = 0;
    virtual LayerHandle activeLayer() = 0;
    virtual void setActiveLayer(const LayerHandle& layer) = 0;
    virtual void flatten() = 0;
    virtual void mergeVisibleLayers() = 0;
    virtual EditorSelection& selection() = 0;
    virtual double width() const = 0;  // in the application's ruler unit
    virtual double height() const = 0;
    virtual void paste() = 0;  // the clipboard as a new, active layer
    virtual void saveAs(const std::string& path) = 0;
    virtual void close(CloseMode mode) = 0;
};
using DocumentHandle = std::shared_ptr<EditorDocument>;

class EditorPreferences {
public:
    virtual ~EditorPreferences() = default;
    virtual RulerUnit rulerUnits() const = 0;
    virtual void setRulerUnits(RulerUnit units) = 0;
    virtual TypeUnit typeUnits() const = 0;
    virtual void setTypeUnits(TypeUnit units) = 0;
};

class EditorApplication {
public:
    virtual ~EditorApplication() = default;
    virtual EditorPreferences& preferences() = 0;
    virtual DialogMode displayDialogs() const = 0;
    virtual void setDisplayDialogs(DialogMode mode) = 0;
    virtual DocumentHandle open(const std::string& path) = 0;
    virtual void setActiveDocument(const DocumentHandle& document) = 0;
    virtual void quit() = 0;  // documents still open are discarded
};

// What the editor tells its user besides failures: where a result is only an approximation of
// what the document holds. Called from whichever thread works with the document.
class EditorNotices {
public:
    virtual ~EditorNotices() = default;
    virtual void notice(const std::string& text) = 0;
};

// Creating the application object; throws Failure when no editor can be had. The application
// objects of one factory share one clipboard, as programs share the system's: what one copies,
// every other can paste.
class ImageEditorFactory {
public:
    virtual ~ImageEditorFactory() = default;
    virtual std::unique_ptr<EditorApplication> createApplication() = 0;
};

}  // namespace stampwell::platform
