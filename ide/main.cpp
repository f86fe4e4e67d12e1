// tmkw: the editor and assembler for the desktop.
#include <QApplication>

#include "app.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(TTmkApp::kName);
    Q_INIT_RESOURCE(tmkw);
    TTmkApp app;
    app.Start(QApplication::arguments(), true);
    return QApplication::exec();
}
