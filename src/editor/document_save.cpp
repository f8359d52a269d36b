// Saving a document: the format follows the target's extension, and every format goes through one
// atomic replacement of the target file.

#include "editor/atomic_save.h"
#include "editor/codec_failure.h"
#include "editor/document.h"
#include "editor/editor_error.h"
#include "editor/file_stream.h"
#include "editor/formats/image_files.h"
#include "editor/new_psd_document.h"
#include "editor/psd_source.h"

#include <algorithm>
#include <cctype>

namespace stampwell::editor {

namespace {

LayerNodePtr onlyAddedLayer(const LayerNodePtr& root) {
    LayerNodePtr added;
    for (const auto& node : allNodes(root)) {
        if (node->inMemory()) {
            if (added) throw editorError("only one new layer can be saved into the document's file");
            added = node;
        }
    }
    return added;
}

psd::NewLayer toNewLayer(const LayerNode& node, int colours) {
    psd::NewLayer layer;
    layer.name = node.name;
    layer.left = node.left;
    layer.top = node.top;
    layer.right = node.left + node.pixels.width();
    layer.bottom = node.top + node.pixels.height();
    for (int c = 0; c <= colours; ++c) {
        psd::ChannelPlane plane;
        plane.id = static_cast<int16_t>(c == colours ? -1 : c);
        plane.width = static_cast<uint32_t>(node.pixels.width());
        plane.height = static_cast<uint32_t>(node.pixels.height());
        plane.samples = node.pixels.plane(c);
        layer.channels.push_back(std::move(plane));
    }
    return layer;
}

}  // namespace

void EmbeddedDocument::saveAs(const std::string& path) {
    checkOpen();
    const std::string ext = lowerExtension(path);
    try {
        if (ext == "psd" || ext == "psb") {
            saveAsPsd(path, ext == "psb");
        } else if (imageFileFormatForExtension(path)) {
            saveAsImageFile(path);
        } else {
            throw editorError(
                "the extension names no format the editor writes (.psd, .psb, .png, .jpg, .jpeg, .tif, .tiff, .bmp, "
                ".gif, .webp)");
        }
    } catch (const psd::Error& error) {
        throw codecFailure("Cannot save", path, error);
    } catch (const FileFailure&) {
        throw;  // the saving itself failed, and says so of its file
    } catch (const Failure& failure) {
        throw fileError("Cannot save", path, failure.description());
    }
}

void EmbeddedDocument::saveAsPsd(const std::string& path, bool psb) {
    const SaveFaults faults = app().saveFaults;
    if (mirrorsSource()) {
        saveAtomically(
            path, [this](int fd) { saveThroughCodec(fd); }, faults);
        return;
    }
    const Raster merged = compositeVisible();
    NewPsdDocument document;
    document.width = width_;
    document.height = height_;
    document.depth = depth_;
    document.mode = space_.mode;
    document.resolution = resolution_;
    document.iccProfile = space_.iccProfile;
    document.psb = psb;
    document.root = root_;
    document.merged = &merged;
    const LayerNodePtr active = active_.lock();
    document.target = active.get();
    saveAtomically(
        path, [&](int fd) { writeThroughStream(fd, [&](std::ostream& out) { writeNewPsd(out, document); }); }, faults);
}

// The codec streams the original bytes through and adds the pasted layer at its place among the
// records. A layer renamed or moved after an earlier save is written as it is now.
void EmbeddedDocument::saveThroughCodec(int fd) {
    if (LayerNodePtr added = onlyAddedLayer(root_)) {
        const HandedLayer now{added.get(), added->name, recordsBelow(*root_, added.get()), added->left, added->top};
        // The codec takes one new layer per view of the file; a changed layer needs a fresh view.
        if (handed_ && *handed_ != now) reopenSource();
        if (!handed_) {
            source_->addLayer(toNewLayer(*added, colourChannelCount(space_.mode)), now.index);
            handed_ = now;
        }
    }
    source_->writeTo(fd);
}

void EmbeddedDocument::saveAsImageFile(const std::string& path) {
    const ImageFileFormat format = *imageFileFormatForExtension(path);
    RgbaImage image = rasterToRgba(compositeVisible(), space_, true);
    image.resolution = resolution_;
    const Bytes encoded = encodeImageFile(format, image);
    saveAtomically(
        path, [&](int fd) { writeAllTo(fd, encoded); }, app().saveFaults);
}

}  // namespace stampwell::editor
