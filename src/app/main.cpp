// The window program. Closing its window ends it.

#include "ui/window_program.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    stampwell::ui::WindowProgram program;
    program.start();
    return application.exec();
}
