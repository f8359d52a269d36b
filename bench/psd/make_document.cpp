// Writes one generated RGB document for the program benchmark (bench/program/run.sh):
//   make_document PATH WIDTH HEIGHT LAYERS [DEPTH [NOISY_THIRDS]]   (a .psb PATH writes a PSB)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "document_generator.h"

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: make_document PATH WIDTH HEIGHT LAYERS [DEPTH [NOISY_THIRDS]]\n");
        return 2;
    }
    const std::string path = argv[1];
    stampwell::psd::bench::GeneratedDocument spec;
    spec.psb = path.size() > 4 && path.compare(path.size() - 4, 4, ".psb") == 0;
    spec.width = uint32_t(std::strtoul(argv[2], nullptr, 10));
    spec.height = uint32_t(std::strtoul(argv[3], nullptr, 10));
    spec.layers = std::atoi(argv[4]);
    spec.depth = argc > 5 ? std::atoi(argv[5]) : 8;
    spec.noisyThirds = argc > 6 ? std::atoi(argv[6]) : 2;
    stampwell::psd::bench::generateDocument(spec, path);
    return 0;
}
