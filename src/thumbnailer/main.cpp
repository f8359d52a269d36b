// stampwell-thumbnailer: the PNG thumbnail of a PSD or PSB document for file managers.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "thumbnailer/document_thumbnail.h"
#include "thumbnailer/png_output.h"
#include "thumbnailer/thumbnailer_options.h"

using namespace stampwell::thumbnailer;

// argv[0], the program's own name, is left out of the arguments.
int main(int argc, char** argv) {
    std::optional<ThumbnailerOptions> options = parseThumbnailerOptions({argv + 1, argv + argc});
    if (!options) {
        std::fprintf(stderr,
                     "usage: stampwell-thumbnailer -s SIZE INPUT OUTPUT\n"
                     "Writes OUTPUT, a PNG of the PSD/PSB document INPUT whose longer side is SIZE\n"
                     "pixels (1 to %u; smaller documents keep their size).\n",
                     kLargestSize);
        // Exit status 2 means a bad command line, 1 means the document could not be read or the
        // PNG could not be written, and 0 means success.
        return 2;
    }
    try {
        writePng(documentThumbnail(options->input, options->size), options->output);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "stampwell-thumbnailer: %s\n", e.what());
        return 1;
    }
}
