/*
 * Keeps a scrambled record of the files in the program's Samples folder, and loads the sample list
 * from that record. recordSampleFiles lists the folder, joins the full paths with '|', scrambles
 * the text and writes it under the setting key. loadSampleFiles undoes those steps, adds each
 * surviving path to the list and then asks about opening the folder. The click handler runs the
 * load, the sample watermark and the placement as three numbered trapped statements.
 */
#include "filelist/samples.h"

#include "filelist/scramble.h"
#include "kernel/file_helpers.h"
#include "kernel/normalize_path.h"
#include "kernel/settings.h"
#include "kernel/trap.h"

namespace stampwell::filelist {

namespace {

const QString kLocation = QStringLiteral("in Markrun2021/08/31.Form1.PushButton6_Click ");
const QString kRecordKey = QStringLiteral("Snapshot");
const QChar kRecordSeparator = u'|';
const QString kOpenFolderQuestion = QStringLiteral(
    "Would you like this software to open the folder where these sample files are stored (so that you "
    "can view them before working with them)?");
// Row 8 of the placement table anchors both axes at the end, so the watermark's bottom-right
// corner meets the document's bottom-right corner.
constexpr int kBottomRightPlacement = 8;

QString samplesFolder(const kernel::Services& services) {
    return services.programFolder + kernel::kSeparator + QStringLiteral("Samples");
}

}  // namespace

void recordSampleFiles(kernel::Services& services) {
    const QString folder = samplesFolder(services);
    // A program installed without samples records an empty list rather than failing at every start.
    const QStringList names = kernel::isFolder(services.fileSystem, folder)
                                  ? kernel::listFolderFiles(services.fileSystem, folder, QStringLiteral("*.*"))
                                  : QStringList();
    QStringList paths;
    paths.reserve(names.size());
    for (const QString& name : names) paths.append(folder + kernel::kSeparator + name);
    // A record with no paths joins to empty text, which the load splits back into no entries.
    const QString plain = paths.join(kRecordSeparator);
    kernel::writeSetting(services.settings, kRecordKey, scrambleText(plain, kScrambleKey, &services.events));
}

void loadSampleFiles(kernel::Services& services, FileList& list) {
    const QString stored = kernel::readSetting(services.settings, kRecordKey, false);
    const QString plain = unscrambleText(stored, kScrambleKey, &services.events);
    const QStringList paths = plain.split(kRecordSeparator, Qt::SkipEmptyParts);
    for (const QString& path : paths)
        if (kernel::pathExists(services.fileSystem, path) && !list.isPathInList(path)) list.addEntry(path);
    const platform::MessageAnswer answer =
        services.messages.show(kOpenFolderQuestion, {}, platform::MessageButtons::YesNo);
    if (answer == platform::MessageAnswer::Yes) services.shell.openFolder(samplesFolder(services) + kernel::kSeparator);
}

void onLoadSamplesClicked(kernel::Services& services, FileList& list, kernel::JobControls& controls) {
    kernel::runTrapped(services.reporter, kLocation, [&](kernel::Trap& trap) {
        trap.line(10, [&] { loadSampleFiles(services, list); });
        trap.line(20, [&] {
            // This path is built with '/' directly, while the samples folder is built with
            // kernel::kSeparator.
            controls.setWatermarkPath(services.programFolder + QStringLiteral("/Watermark/watermark.psd"));
        });
        trap.line(30, [&] { controls.setPlacementIndex(kBottomRightPlacement); });
    });
}

}  // namespace stampwell::filelist
