#include "app/skin.h"

namespace stampwell::app {

namespace {
// A listing of the exact path with no extra attributes finds only ordinary files.
bool isOrdinaryFile(platform::FileSystem& fileSystem, const QString& path) {
    if (!fileSystem.pathExists(path)) return false;
    using namespace platform::attribute;
    return (fileSystem.attributes(path) & (Hidden | System | Directory)) == 0;
}
}  // namespace

void applySkin(platform::FileSystem& fileSystem, const QString& programFolder, StartupWindow& window) {
    if (!isOrdinaryFile(fileSystem, programFolder + QStringLiteral("/x/o.cjs"))) return;
    window.applyButtonFaceColour();
}

}  // namespace stampwell::app
