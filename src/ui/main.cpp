// The window program. Closing its window ends it. Started while its window is already open on the
// same display, it hands its paths to that window and ends.

#include "app/single_window.h"
#include "filelist/opened_paths.h"
#include "platform/qt/single_instance.h"
#include "ui/window_program.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QThread>
#include <cstdlib>

using namespace stampwell;

namespace {

// A window that is still starting, or has just ended, settles within this time.
bool pauseWithinSeconds(QDeadlineTimer& deadline) {
    QThread::msleep(100);
    return !deadline.hasExpired();
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QStringList paths = filelist::absoluteOpenedPaths(QCoreApplication::arguments().mid(1), QDir::currentPath());
    const auto link = platform::qt::displayInstanceLink();
    QDeadlineTimer deadline(10000);
    const app::StartRole role = link ? app::decideStart(*link, paths, [&] { return pauseWithinSeconds(deadline); })
                                     : app::StartRole::UnlinkedWindow;
    if (role == app::StartRole::HandedOver) return EXIT_SUCCESS;

    ui::WindowProgram program;
    if (role == app::StartRole::FirstWindow) program.takePathsOfLaterStarts(*link);
    program.start(paths);
    return application.exec();
}
