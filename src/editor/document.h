#pragma once

// One open document of the embedded editor. A PSD/PSB keeps the codec's lazy view of its file: the
// layer records are read when it opens, pixels only when an operation needs them, and a pasted layer
// is handed to the codec's streaming writer when the document is saved. A plain image file, or a
// document that has been flattened, lives in memory and is written anew.

#include "editor/application.h"
#include "editor/colour/color_conversion.h"
#include "editor/layer_tree.h"
#include "editor/psd/document.h"
#include "platform/image_editor.h"

#include <memory>
#include <optional>
#include <string>

namespace stampwell::editor {

// A selection's bounding rectangle in pixels.
struct SelectionBounds {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// Where a pasted picture of the given size lands: centred on the selection, with an exact half pixel
// rounded towards the bottom-right (floor(x + 0.5)), so a selection built from the picture's own
// size puts its top-left corner exactly at the selection's first point.
std::pair<int, int> pastePosition(const SelectionBounds& selection, int width, int height);

class EmbeddedDocument : public platform::EditorDocument, public std::enable_shared_from_this<EmbeddedDocument> {
public:
    static std::shared_ptr<EmbeddedDocument> open(const std::string& path,
                                                  const std::shared_ptr<ApplicationState>& app);

    platform::EditorLayers& layers() override;
    platform::LayerHandle activeLayer() override;
    void setActiveLayer(const platform::LayerHandle& layer) override;
    void flatten() override;
    void mergeVisibleLayers() override;
    platform::EditorSelection& selection() override;
    double width() const override;
    double height() const override;
    void paste() override;
    void saveAs(const std::string& path) override;
    void close(platform::CloseMode mode) override;

    // Closing without saving, as quitting the editor does with documents still open.
    void discard();

    // What the layer handles, lists and selection act on.
    void renameLayer(const LayerNodePtr& node, const std::string& name);
    void moveLayer(const LayerNodePtr& node, const LayerNodePtr& relativeTo, platform::LayerPlacement placement);
    LayerNodePtr nodeOf(const platform::EditorLayer& layer) const;
    const LayerNode& root() const;
    void checkOpen() const;
    void selectAll();
    void select(const platform::Region& region);
    void copy();

    ColorMode mode() const { return space_.mode; }
    int depth() const { return depth_; }
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    const std::string& path() const { return path_; }

    EmbeddedDocument(std::string path, std::weak_ptr<ApplicationState> app);
    ~EmbeddedDocument() override;

private:
    class Layers;
    class Selection;

    void openPsd();
    void openImageFile(const RgbaImage& image);
    ApplicationState& app() const;
    double inRulerUnits(int pixels) const;
    platform::LayerHandle handleFor(const LayerNodePtr& node);
    bool mirrorsSource() const { return source_ && !detached_; }
    Raster compositeVisible() const;
    void tellWhatCompositingLeavesOut() const;
    void replaceWithSingleLayer(const std::string& name);
    RgbaImage activePixelsInSelection() const;
    void saveAsPsd(const std::string& path, bool psb);
    void saveThroughCodec(int fd);
    void saveAsImageFile(const std::string& path);
    std::string layerDefaultName() const;
    void reopenSource();

    // What the codec was last handed, so a later save can tell whether the new layer changed.
    struct HandedLayer {
        const LayerNode* node = nullptr;
        std::string name;
        std::size_t index = 0;
        int left = 0, top = 0;
        bool operator==(const HandedLayer&) const = default;
    };
    struct FileIdentity {
        unsigned long long device = 0, inode = 0;
        bool operator==(const FileIdentity&) const = default;
    };

    std::string path_;
    std::weak_ptr<ApplicationState> app_;
    ColorSpace space_;
    int depth_ = 8;
    int width_ = 0;
    int height_ = 0;
    double resolution_ = 72.0;
    std::unique_ptr<psd::Document> source_;
    bool detached_ = false;  // no longer mirrors its source file (flattened)
    bool sourceIsPsb_ = false;
    FileIdentity sourceIdentity_;
    std::optional<HandedLayer> handed_;
    LayerNodePtr root_;
    std::weak_ptr<LayerNode> active_;
    std::optional<SelectionBounds> selection_;
    bool closed_ = false;
    int pastedCount_ = 0;
    std::unique_ptr<Layers> layers_;
    std::unique_ptr<Selection> selectionObject_;
};

}  // namespace stampwell::editor
