#pragma once

#include "editor/psd/document_data.h"

namespace stampwell::psd {

// How the added layer's channels are compressed: as the document's own layers are (the code most
// of their colour and transparency channels use), so that any reader that shows the document shows
// the new layer too; RLE for a document without layers, the code every reader handles.
//
// One exception: 16-bit ZIP with prediction is written as RLE. Krita 5.1 undoes that prediction
// wrongly: layers so stored, ours and other writers' alike, come out streaked or drifting in
// colour, while the same samples as RLE show right in Krita, GIMP and every other reader.
Compression newLayerCompression(const DocumentData& d);

}  // namespace stampwell::psd
