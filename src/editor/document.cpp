#include "editor/document.h"

#include "editor/compositor.h"
#include "editor/document_handles.h"
#include "editor/editor_error.h"
#include "editor/image_files.h"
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

std::pair<int, int> pastePosition(const SelectionBounds& selection, int width, int height) {
    const double centreX = (selection.left + selection.right) / 2.0;
    const double centreY = (selection.top + selection.bottom) / 2.0;
    const double left = std::floor(centreX - width / 2.0 + 0.5);
    const double top = std::floor(centreY - height / 2.0 + 0.5);
    // Layer bounds are 32-bit in the file; keep every edge of a pasted layer well inside that.
    if (std::abs(left) > 1e8 || std::abs(top) > 1e8) throw editorError("The selection lies too far outside the document");
    return {static_cast<int>(left), static_cast<int>(top)};
}

EmbeddedDocument::EmbeddedDocument(std::string path, std::weak_ptr<ApplicationState> app)
    : path_(std::move(path)), app_(std::move(app)), layers_(std::make_unique<Layers>(*this)),
      selectionObject_(std::make_unique<Selection>(*this)) {}

EmbeddedDocument::~EmbeddedDocument() = default;

namespace {

bool looksLikePsd(const Bytes& head) { return head.size() >= 4 && head[0] == '8' && head[1] == 'B' && head[2] == 'P' && head[3] == 'S'; }

Bytes firstBytes(const std::string& path) { return readFileHead(path, 16); }

}  // namespace

std::shared_ptr<EmbeddedDocument> EmbeddedDocument::open(const std::string& path, const std::shared_ptr<ApplicationState>& app) {
    auto document = std::make_shared<EmbeddedDocument>(path, app);
    const Bytes head = firstBytes(path);
    if (head.empty()) throw fileError("Cannot open", path, "the file is empty");
    if (looksLikePsd(head)) {
        document->openPsd();
        return document;
    }
    const auto format = detectImageFileFormat(head);
    if (!format) throw fileError("Cannot open", path, "not a known image format (PSD, PSB, PNG, JPEG, TIFF, BMP, GIF or WebP)");
    try {
        document->openImageFile(decodeImageFile(*format, readWholeFile(path)));
    } catch (const Failure& failure) {
        if (failure.description().rfind("Cannot open", 0) == 0) throw;
        throw fileError("Cannot open", path, failure.description());
    }
    return document;
}

namespace {

std::optional<std::pair<unsigned long long, unsigned long long>> identityOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return std::pair{static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}

}  // namespace

void EmbeddedDocument::openPsd() {
    try {
        source_ = psd::Document::open(path_);
    } catch (const Failure& failure) {
        // The codec's own text already names the file; say it once.
        std::string why = failure.description();
        if (why.rfind(path_ + ": ", 0) == 0) why.erase(0, path_.size() + 2);
        throw fileError("Cannot open", path_, "truncated or damaged PSD data (" + why + ")");
    }
    if (const auto id = identityOf(path_)) sourceIdentity_ = FileIdentity{id->first, id->second};
    space_.mode = toEditorMode(source_->colorMode());
    space_.iccProfile = source_->iccProfile();
    depth_ = workingDepth(*source_);
    width_ = static_cast<int>(source_->width());
    height_ = static_cast<int>(source_->height());
    resolution_ = source_->resolutionPpi() > 0 ? source_->resolutionPpi() : 72.0;
    sourceIsPsb_ = source_->isPsb();
    root_ = buildLayerTree(source_->layers());
    if (auto target = source_->targetLayerIndex()) {
        for (const auto& node : allNodes(root_)) {
            if (node->sourceRecord == static_cast<std::size_t>(*target)) active_ = node;
        }
    }
    if (active_.expired() && !root_->children.empty()) active_ = root_->children.front();
}

// A fresh view of the same file, for a save that must hand the codec a changed new layer. Only the
// very file the document was opened from will do: its records are what the layer tree points at.
void EmbeddedDocument::reopenSource() {
    const auto id = identityOf(path_);
    if (!id || FileIdentity{id->first, id->second} != sourceIdentity_)
        throw editorError("the document's file '" + path_ +
                          "' was replaced since it was opened, so its new layer cannot be saved again at another place");
    source_ = psd::Document::open(path_);
    handed_.reset();
}

void EmbeddedDocument::openImageFile(const RgbaImage& image) {
    space_.mode = ColorMode::RGB;
    depth_ = image.deep ? 16 : 8;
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
    if (closed_) throw editorError("The document '" + path_ + "' has been closed");
    if (app_.expired()) throw editorError("The image editor has quit");
}

ApplicationState& EmbeddedDocument::app() const {
    auto app = app_.lock();
    if (!app) throw editorError("The image editor has quit");
    return *app;
}

const LayerNode& EmbeddedDocument::root() const { return *root_; }

platform::LayerHandle EmbeddedDocument::handleFor(const LayerNodePtr& node) {
    return std::make_shared<EmbeddedLayer>(weak_from_this(), node);
}

LayerNodePtr EmbeddedDocument::nodeOf(const platform::EditorLayer& layer) const {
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
    const double inches = pixels / resolution_;
    switch (static_cast<platform::RulerUnit>(app().rulerUnits)) {
    case platform::RulerUnit::Pixels: return pixels;
    case platform::RulerUnit::Inches: return inches;
    case platform::RulerUnit::Centimeters: return inches * 2.54;
    case platform::RulerUnit::Millimeters: return inches * 25.4;
    case platform::RulerUnit::Points: return inches * 72.0;
    case platform::RulerUnit::Picas: return inches * 6.0;
    case platform::RulerUnit::Percent: return 100.0;
    }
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
    if (node->name == name) return;
    if (mirrorsSource() && !node->inMemory())
        throw editorError("Cannot rename the layer '" + node->name + "' of '" + path_ +
                          "': only layers added in this session can be renamed");
    node->name = name;
    node->renamed = true;
}

void EmbeddedDocument::moveLayer(const LayerNodePtr& node, const LayerNodePtr& relativeTo, int placement) {
    checkOpen();
    if (placement != platform::PlaceBefore)
        throw Failure(failure_number::InvalidProcedureCall, "Move supports placing before a layer (3) only, not " + std::to_string(placement));
    if (node == relativeTo) return;
    if (isWithin(relativeTo.get(), node.get())) throw editorError("A group cannot be moved into itself");
    auto parent = relativeTo->parent.lock();
    if (!parent) throw editorError("The layer no longer exists");
    auto oldParent = node->parent.lock();
    const bool alreadyAbove = oldParent == parent && indexInParent(*parent, node.get()) + 1 == indexInParent(*parent, relativeTo.get());
    if (alreadyAbove) return;
    if (mirrorsSource() && !node->inMemory())
        throw editorError("Cannot move the layer '" + node->name + "' of '" + path_ +
                          "': only layers added in this session can be moved");
    placeAbove(node, relativeTo);
}

// ---- Merging -----------------------------------------------------------------------------------

Raster EmbeddedDocument::compositeVisible() const {
    const CanvasInfo canvas{width_, height_, depth_, space_.mode};
    if (!mirrorsSource()) return compositeTree(*root_, canvas, nullptr);

    // The stored merged picture is exact (effects, adjustments); it can serve as the base when
    // nothing but layers added on top has changed.
    const auto& children = root_->children;
    std::size_t added = 0;
    while (added < children.size() && children[added]->inMemory()) ++added;
    bool onlyAddedOnTop = true;
    for (const auto& node : allNodes(root_)) {
        if (node->inMemory() && node->parent.lock() != root_) onlyAddedOnTop = false;
    }
    for (std::size_t i = added; i < children.size(); ++i) {
        if (children[i]->inMemory()) onlyAddedOnTop = false;
    }
    const bool mergedUsable = !source_->mergedIsPlaceholder() || root_->children.size() == added;
    if (onlyAddedOnTop && mergedUsable && canHoldLayers(space_.mode)) {
        Raster merged = readMergedPicture(*source_);
        for (std::size_t i = added; i-- > 0;) blendOnto(merged, space_.mode, *children[i]);
        return merged;
    }
    if (!canHoldLayers(space_.mode)) return readMergedPicture(*source_);
    CodecPixels pixels(*source_);
    return compositeTree(*root_, canvas, &pixels);
}

void EmbeddedDocument::replaceWithSingleLayer(const std::string& name) {
    auto layer = std::make_shared<LayerNode>();
    layer->name = name;
    layer->pixels = compositeVisible();
    root_->children.clear();
    layer->parent = root_;
    root_->children.push_back(layer);
    detached_ = true;
    active_ = layer;
}

void EmbeddedDocument::flatten() {
    checkOpen();
    replaceWithSingleLayer("Background");
}

void EmbeddedDocument::mergeVisibleLayers() {
    checkOpen();
    std::string name = "Merged";
    for (const auto& node : root_->children) {
        if (node->visible) {
            name = node->name;
            break;
        }
    }
    replaceWithSingleLayer(name);
}

// ---- Selection, copy and paste -----------------------------------------------------------------

void EmbeddedDocument::selectAll() {
    checkOpen();
    selection_ = SelectionBounds{0, 0, static_cast<double>(width_), static_cast<double>(height_)};
}

void EmbeddedDocument::select(const platform::Region& region) {
    checkOpen();
    if (region.empty()) throw Failure(failure_number::InvalidProcedureCall, "The selection region has no points");
    SelectionBounds bounds{region[0].first, region[0].second, region[0].first, region[0].second};
    for (const auto& [x, y] : region) {
        if (!std::isfinite(x) || !std::isfinite(y)) throw Failure(failure_number::InvalidProcedureCall, "The selection region holds an invalid point");
        bounds.left = std::min(bounds.left, x);
        bounds.right = std::max(bounds.right, x);
        bounds.top = std::min(bounds.top, y);
        bounds.bottom = std::max(bounds.bottom, y);
    }
    selection_ = bounds;
}

namespace {

// The part of placed pixels inside a canvas rectangle, transparent where the layer has nothing.
Raster cropPlaced(const PlacedPixels& placed, int left, int top, int width, int height, int colours) {
    const Raster& src = placed.pixels;
    Raster out(width, height, src.depth(), colours + 1);
    const bool hasAlpha = src.planeCount() > colours;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int sx = left + x - placed.left, sy = top + y - placed.top;
            if (sx < 0 || sy < 0 || sx >= src.width() || sy >= src.height()) continue;
            const std::size_t s = static_cast<std::size_t>(sy) * static_cast<std::size_t>(src.width()) + static_cast<std::size_t>(sx);
            const std::size_t d = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
            for (int c = 0; c < colours; ++c) out.setSample(c, d, src.sample(c, s));
            float alpha = hasAlpha ? src.sample(colours, s) : 1.0f;
            if (placed.mask) {
                const LayerMask& m = *placed.mask;
                const int mx = left + x - m.left, my = top + y - m.top;
                const bool inside = mx >= 0 && my >= 0 && mx < m.pixels.width() && my < m.pixels.height();
                alpha *= inside ? m.pixels.sample(0, static_cast<std::size_t>(my) * static_cast<std::size_t>(m.pixels.width()) + static_cast<std::size_t>(mx))
                                : m.outsideValue;
            }
            out.setSample(colours, d, alpha);
        }
    }
    return out;
}

}  // namespace

RgbaImage EmbeddedDocument::activePixelsInSelection() const {
    auto node = active_.lock();
    if (!node) throw editorError("Cannot copy: the document '" + path_ + "' has no layers");
    const SelectionBounds s = selection_.value_or(SelectionBounds{0, 0, static_cast<double>(width_), static_cast<double>(height_)});
    const int left = std::max(0, static_cast<int>(std::floor(s.left)));
    const int top = std::max(0, static_cast<int>(std::floor(s.top)));
    const int right = std::min(width_, static_cast<int>(std::ceil(s.right)));
    const int bottom = std::min(height_, static_cast<int>(std::ceil(s.bottom)));
    if (right <= left || bottom <= top) throw editorError("Cannot copy: the selection is empty");

    const int colours = colourChannelCount(space_.mode);
    std::optional<PlacedPixels> placed;
    if (node->isGroup) {
        const CanvasInfo canvas{width_, height_, depth_, space_.mode};
        std::optional<CodecPixels> pixels;
        if (mirrorsSource()) pixels.emplace(*source_);
        placed = PlacedPixels{0, 0, compositeTree(*node, canvas, pixels ? &*pixels : nullptr), std::nullopt};
    } else if (node->inMemory()) {
        placed = PlacedPixels{node->left, node->top, node->pixels, node->mask};
    } else {
        placed = CodecPixels(*source_).layerPixels(*node->sourceRecord);
    }
    if (!placed) placed = PlacedPixels{0, 0, Raster(1, 1, depth_, colours + 1), std::nullopt};
    const Raster cropped = cropPlaced(*placed, left, top, right - left, bottom - top, colours);
    return rasterToRgba(cropped, space_, true);
}

void EmbeddedDocument::copy() {
    checkOpen();
    app().clipboard = activePixelsInSelection();
}

std::string EmbeddedDocument::layerDefaultName() const {
    return "Layer " + std::to_string(allNodes(root_).size() + 1);
}

void EmbeddedDocument::paste() {
    checkOpen();
    const auto& clipboard = app().clipboard;
    if (!clipboard) throw editorError("Cannot paste: the clipboard is empty");
    if (!canHoldLayers(space_.mode))
        throw editorError("Cannot paste into '" + path_ + "': " + colorModeName(space_.mode) +
                          " documents cannot hold layers");
    if (mirrorsSource() && pastedCount_ > 0)
        throw editorError("Cannot paste into '" + path_ + "' again: one new layer per document can be saved into its file");

    auto layer = std::make_shared<LayerNode>();
    layer->name = layerDefaultName();
    layer->pixels = rgbaToRaster(*clipboard, space_, depth_);
    const SelectionBounds bounds = selection_.value_or(SelectionBounds{0, 0, static_cast<double>(width_), static_cast<double>(height_)});
    std::tie(layer->left, layer->top) = pastePosition(bounds, clipboard->width, clipboard->height);

    auto active = active_.lock();
    auto parent = active ? active->parent.lock() : nullptr;
    if (!parent) parent = root_;
    const int at = active ? indexInParent(*parent, active.get()) : 0;
    reparent(layer, parent, static_cast<std::size_t>(std::max(at, 0)));
    active_ = layer;
    ++pastedCount_;
}

// ---- Closing -----------------------------------------------------------------------------------

void EmbeddedDocument::discard() {
    if (closed_) return;
    closed_ = true;
    source_.reset();
    root_ = std::make_shared<LayerNode>();
    root_->isGroup = true;
    active_.reset();
    if (auto app = app_.lock()) {
        auto& docs = app->documents;
        docs.erase(std::remove_if(docs.begin(), docs.end(), [this](const auto& d) { return d.get() == this; }), docs.end());
    }
}

void EmbeddedDocument::close(int saveOption) {
    checkOpen();
    // 1 saves the changes into the document's own file first; anything else discards them, since
    // a run shows no dialog that could ask.
    if (saveOption == 1) saveAs(path_);
    discard();
}

}  // namespace stampwell::editor
