// The added layer is compressed as the document's own layers are, except that 16-bit ZIP with
// prediction (which Krita 5.1 decodes wrongly) becomes RLE.
#include <gtest/gtest.h>

#include "corpus.h"
#include "editor/psd/big_endian.h"
#include "editor/psd/document_data.h"
#include "editor/psd/mapped_file.h"
#include "editor/psd/new_layer_compression.h"

namespace stampwell::psd::testing {
namespace {

DocumentData structureOf(const std::filesystem::path& path) {
    DocumentData d;
    d.path = path;
    d.file = std::make_unique<MappedFile>(path);
    readHeader(d);
    readColorModeData(d);
    readImageResources(d);
    readLayerSection(d);
    readMergedImageLayout(d);
    return d;
}

TEST(NewLayerCompression, FollowsTheDocumentsLayersAndAvoidsSixteenBitPrediction) {
    REQUIRE_CORPUS(corpusFolder().empty(), STAMPWELL_CORPUS_DIR "/psd");
    struct Case {
        const char* file;
        Compression expected;
    };
    const Case cases[] = {
        {"krita51_rgb16_2layers.psd", Compression::Rle},
        {"psdtools_colormodes_4x4_8bit_rgb.psd", Compression::Raw},
        {"psapi_Compression_RAW_8bit.psd", Compression::Raw},  // raw x3 outvotes RLE x1
        {"agpsd_write_simple-compress.psd", Compression::Zip},
        {"psapi_Compression_ZipPrediction_16bit.psd", Compression::Rle},
        {"psapi_Groups_16bit.psb", Compression::Rle},
        {"psapi_SingleLayer_32bit_MaximizeCompatibilityOff.psb", Compression::ZipPrediction},
        {"psdtools_0layers.psd", Compression::Rle},
    };
    auto folder = scratchFolder("new-layer-compression");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(newLayerCompression(structureOf(corpusFolder() / c.file)), c.expected);

        // The saved layer's channels carry that code (RLE may fall back to raw where it is smaller).
        auto doc = Document::open(corpusFolder() / c.file);
        doc->addLayer(patternLayer(*doc, 0, 0, 3, 5), doc->layers().size());
        auto out = folder / c.file;
        saveDocument(*doc, out);
        DocumentData saved = structureOf(out);
        ASSERT_FALSE(saved.layers.empty());
        for (uint64_t offset : saved.recordSpans.back().channelOffsets) {
            const uint16_t code = loadU16(saved.file->data() + offset);
            EXPECT_TRUE(code == uint16_t(c.expected) || (c.expected == Compression::Rle && code == 0))
                << "code " << code;
        }
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace stampwell::psd::testing
