/*
 * Implements an editor document opened from a PSD/PSB file or a plain image file, exposed through
 * the platform interfaces. open() sniffs the file's first bytes to choose between two paths. The
 * PSD codec keeps the file as source_ and builds a layer tree over its records; the image decoder
 * yields one RGB Background layer held in memory. Public operations call checkOpen first, so a
 * closed document or an exited editor fails with an editor error. Layers are handed out as
 * EmbeddedLayer handles that refer back weakly and are mapped to tree nodes by nodeOf. Closing
 * optionally saves to the same path, then discard() empties the document and removes it from the
 * application's list.
 */
#include "editor/document.h"

#include "editor/codec_failure.h"
#include "editor/compositor.h"
#include "editor/document_handles.h"
#include "editor/editor_error.h"
#include "editor/formats/image_files.h"
#include "editor/formats/image_limits.h"
#include "editor/psd_source.h"

#include <algorithm>
#include <cmath>
#include <sys/stat.h>

namespace stampwell::editor {

// ---- The top-level layer list and the selection ------------------------------------------------

class EmbeddedDocument::Layers : public platform::EditorLayers {
public:
    explicit Layers(EmbeddedDocument& document) : document_(document) {}
    int count() const override {
        document_.checkOpen();
        return static_cast<int>(document_.root_->children.size());
    }
    platform::LayerHandle item(int index) const override {
        document_.checkOpen();
        const auto& children = document_.root_->children;
        // Indexes are 1-based: item 1 is the root's first child, and 0 or count + 1 fails with
        // InvalidProcedureCall.
        if (index < 1 || index > static_cast<int>(children.size()))
            throw Failure(failure_number::InvalidProcedureCall,
                          "No such layer: item " + std::to_string(index) + " of " + std::to_string(children.size()));
        return document_.handleFor(children[static_cast<std::size_t>(index - 1)]);
    }

private:
    EmbeddedDocument& document_;
};

class EmbeddedDocument::Selection : public platform::EditorSelection {
public:
    explicit Selection(EmbeddedDocument& document) : document_(document) {}
    void selectAll() override { document_.selectAll(); }
    void copy() override { document_.copy(); }
    void select(const platform::Region& region) override { document_.select(region); }

private:
    EmbeddedDocument& document_;
};

// ---- Opening -----------------------------------------------------------------------------------

EmbeddedDocument::EmbeddedDocument(std::string path, std::weak_ptr<ApplicationState> app)
    : path_(std::move(path)), app_(std::move(app)), layers_(std::make_unique<Layers>(*this)),
      selectionObject_(std::make_unique<Selection>(*this)) {}

EmbeddedDocument::~EmbeddedDocument() = default;

namespace {

bool looksLikePsd(const Bytes& head) {
    // PSD and PSB files both begin with the 8BPS signature, so this picks the codec before any
    // other format detection.
    return head.size() >= 4 && head[0] == '8' && head[1] == 'B' && head[2] == 'P' && head[3] == 'S';
}

// Enough for every signature detectImageFileFormat looks at: a BMP is only taken as one when its
// head reaches the picture size (26 bytes), so 16 bytes left BMP files unopenable.
Bytes firstBytes(const std::string& path) { return readFileHead(path, 32); }

}  // namespace

std::shared_ptr<EmbeddedDocument> EmbeddedDocument::open(const std::string& path,
                                                         const std::shared_ptr<ApplicationState>& app) {
    auto document = std::make_shared<EmbeddedDocument>(path, app);
    const Bytes head = firstBytes(path);
    if (head.empty()) throw fileError("Cannot open", path, "the file is empty");
    if (looksLikePsd(head)) {
        document->openPsd();
        return document;
    }
    const auto format = detectImageFileFormat(head);
    if (!format)
        throw fileError("Cannot open", path, "not a known image format (PSD, PSB, PNG, JPEG, TIFF, BMP, GIF or WebP)");
    try {
        // The whole file is read, bounded by the current size limit, and decoded at once.
        document->openImageFile(decodeImageFile(*format, readWholeFile(path, ImageLimits::current().maxFileBytes())));
    } catch (const FileFailure&) {
        throw;  // reading the file failed, and says so of it
    } catch (const Failure& failure) {
        // Other failures, such as a decoder's, carry no path, so they are wrapped with it.
        throw fileError("Cannot open", path, failure.description());
    }
    return document;
}

namespace {

// The device and inode pair identifies the file itself rather than its name, so a file replaced at
// the same path compares unequal; the result is nullopt when stat fails.
std::optional<std::pair<unsigned long long, unsigned long long>> identityOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return std::pair{static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}

}  // namespace

void EmbeddedDocument::openPsd() {
    try {
        source_ = psd::Document::open(path_);
    } catch (const psd::Error& error) {
        // Codec errors become the user's message through codecFailure.
        throw codecFailure("Cannot open", path_, error);
    }
    // The identity is recorded right after opening, so reopenSource can tell whether the same file
    // is still at the path.
    if (const auto id = identityOf(path_)) sourceIdentity_ = FileIdentity{id->first, id->second};
    space_.mode = source_->colorMode();
    space_.iccProfile = source_->iccProfile();
    depth_ = workingDepth(*source_);
    width_ = static_cast<int>(source_->width());
    height_ = static_cast<int>(source_->height());
    // A non-positive resolution falls back to 72 ppi.
    resolution_ = source_->resolutionPpi() > 0 ? source_->resolutionPpi() : 72.0;
    sourceIsPsb_ = source_->isPsb();
    root_ = buildLayerTree(source_->layers());
    // A PSD without layer records gets one layer from storedPictureLayer as the root's only child.
    if (source_->layers().empty()) {
        auto background = storedPictureLayer();
        background->parent = root_;
        root_->children.push_back(background);
    }
    if (auto target = source_->targetLayerIndex()) {
        // The target layer is found by its record index; if several nodes match, the last one
        // found wins.
        for (const auto& node : allNodes(root_)) {
            if (node->sourceRecord == static_cast<std::size_t>(*target)) active_ = node;
        }
    }
    // Otherwise the root's first child becomes active.
    if (active_.expired() && !root_->children.empty()) active_ = root_->children.front();
}

// A fresh view of the same file, for a save that must hand the codec a changed new layer. Only the
// very file the document was opened from will do: its records are what the layer tree points at.
void EmbeddedDocument::reopenSource() {
    // The reopen is refused when stat fails or when the device and inode differ from those
    // recorded at opening.
    const auto id = identityOf(path_);
    if (!id || FileIdentity{id->first, id->second} != sourceIdentity_)
        throw editorError(
            "the document's file '" + path_ +
            "' was replaced since it was opened, so its new layer cannot be saved again at another place");
    source_ = psd::Document::open(path_);
    handed_.reset();
}

void EmbeddedDocument::openImageFile(const RgbaImage& image) {
    // A plain image becomes an RGB document with no profile, so the Background's conversion takes
    // the plain sRGB path.
    space_.mode = ColorMode::Rgb;
    // Plain image files are read at 8 bits per sample, so that is the document's depth too.
    depth_ = 8;
    width_ = image.width;
    height_ = image.height;
    resolution_ = image.resolution > 0 ? image.resolution : 72.0;
    root_ = std::make_shared<LayerNode>();
    root_->isGroup = true;
    auto layer = std::make_shared<LayerNode>();
    layer->name = "Background";
    layer->pixels = rgbaToRaster(image, space_, depth_);
    layer->parent = root_;
    root_->children.push_back(layer);
    active_ = layer;
}

// ---- State checks and handles ------------------------------------------------------------------

void EmbeddedDocument::checkOpen() const {
    // The closed check comes first, so a closed document reports that even after the editor has
    // quit.
    if (closed_) throw editorError("The document '" + path_ + "' has been closed");
    if (app_.expired()) throw editorError("The image editor has quit");
}

ApplicationState& EmbeddedDocument::app() const {
    auto app = app_.lock();
    if (!app) throw editorError("The image editor has quit");
    return *app;
}

const LayerNode& EmbeddedDocument::root() const { return *root_; }

// A new handle is made on each call, holding the document weakly so handles do not keep it alive.
platform::LayerHandle EmbeddedDocument::handleFor(const LayerNodePtr& node) {
    return std::make_shared<EmbeddedLayer>(weak_from_this(), node);
}

LayerNodePtr EmbeddedDocument::nodeOf(const platform::EditorLayer& layer) const {
    // Layers of other documents and other EditorLayer implementations are both rejected.
    const auto* embedded = dynamic_cast<const EmbeddedLayer*>(&layer);
    if (!embedded || embedded->document().get() != this) throw editorError("The layer belongs to another document");
    return embedded->node();
}

platform::EditorLayers& EmbeddedDocument::layers() {
    checkOpen();
    return *layers_;
}

platform::EditorSelection& EmbeddedDocument::selection() {
    checkOpen();
    return *selectionObject_;
}

platform::LayerHandle EmbeddedDocument::activeLayer() {
    checkOpen();
    auto node = active_.lock();
    // The weak pointer is empty when no node was made active or the node no longer exists.
    if (!node) throw editorError("The document '" + path_ + "' has no layers");
    return handleFor(node);
}

void EmbeddedDocument::setActiveLayer(const platform::LayerHandle& layer) {
    checkOpen();
    if (!layer) throw editorError("No layer given");
    active_ = nodeOf(*layer);
}

// ---- Size --------------------------------------------------------------------------------------

double EmbeddedDocument::inRulerUnits(int pixels) const {
    // Converts through inches at the document's resolution: 300 px at 150 ppi is 2 inches, 5.08
    // cm, 144 points or 12 picas.
    const double inches = pixels / resolution_;
    switch (static_cast<platform::RulerUnit>(app().rulerUnits)) {
    case platform::RulerUnit::Pixels: return pixels;
    case platform::RulerUnit::Inches: return inches;
    case platform::RulerUnit::Centimeters: return inches * 2.54;
    case platform::RulerUnit::Millimeters: return inches * 25.4;
    case platform::RulerUnit::Points: return inches * 72.0;
    case platform::RulerUnit::Picas: return inches * 6.0;
    // Percent always reports the full size, 100.
    case platform::RulerUnit::Percent: return 100.0;
    }
    // A ruler unit value outside the enum falls back to pixels.
    return pixels;
}

double EmbeddedDocument::width() const {
    checkOpen();
    return inRulerUnits(width_);
}

double EmbeddedDocument::height() const {
    checkOpen();
    return inRulerUnits(height_);
}

// ---- Layer edits -------------------------------------------------------------------------------

void EmbeddedDocument::renameLayer(const LayerNodePtr& node, const std::string& name) {
    checkOpen();
    // An unchanged name is accepted even for source layers, before the check below.
    if (node->name == name) return;
    if (mirrorsSource() && !node->inMemory())
        throw editorError("Cannot rename the layer '" + node->name + "' of '" + path_ +
                          "': only layers added in this session can be renamed");
    node->name = name;
    node->renamed = true;
}

void EmbeddedDocument::moveLayer(const LayerNodePtr& node, const LayerNodePtr& relativeTo,
                                 platform::LayerPlacement placement) {
    checkOpen();
    // Only Before is supported; any other placement fails with InvalidProcedureCall, showing its
    // number.
    if (placement != platform::LayerPlacement::Before)
        throw Failure(failure_number::InvalidProcedureCall, "Move supports placing before a layer (3) only, not " +
                                                                std::to_string(static_cast<int>(placement)));
    if (node == relativeTo) return;
    // A group cannot be placed relative to a layer inside it, which would make the group its own
    // ancestor.
    if (isWithin(relativeTo.get(), node.get())) throw editorError("A group cannot be moved into itself");
    auto parent = relativeTo->parent.lock();
    if (!parent) throw editorError("The layer no longer exists");
    auto oldParent = node->parent.lock();
    // If the node already sits directly before relativeTo in the same parent, there is nothing to
    // do and no error, even for a source layer.
    const bool alreadyAbove =
        oldParent == parent && indexInParent(*parent, node.get()) + 1 == indexInParent(*parent, relativeTo.get());
    if (alreadyAbove) return;
    if (mirrorsSource() && !node->inMemory())
        throw editorError("Cannot move the layer '" + node->name + "' of '" + path_ +
                          "': only layers added in this session can be moved");
    placeAbove(node, relativeTo);
}

// ---- Closing -----------------------------------------------------------------------------------

void EmbeddedDocument::discard() {
    // A second call does nothing.
    if (closed_) return;
    closed_ = true;
    source_.reset();
    // The root is replaced by an empty group rather than cleared, so root() still returns a group
    // after closing.
    root_ = std::make_shared<LayerNode>();
    root_->isGroup = true;
    active_.reset();
    if (auto app = app_.lock()) {
        auto& docs = app->documents;
        // Removes this document from the application's list, if the application still exists.
        docs.erase(std::remove_if(docs.begin(), docs.end(), [this](const auto& d) { return d.get() == this; }),
                   docs.end());
    }
}

void EmbeddedDocument::close(platform::CloseMode mode) {
    checkOpen();
    // Saving writes the changes into the document's own file first; anything else discards them,
    // since a run shows no dialog that could ask.
    if (mode == platform::CloseMode::SaveChanges) saveAs(path_);
    // If saveAs throws, discard is never reached and the document stays open.
    discard();
}

}  // namespace stampwell::editor
