// quillsetup: installs the conduit and the handheld application for the
// handheld's desktop sync software.
#include <QApplication>

#include "platform/install_paths.h"
#include "setup/app_quillsetup.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName("quillsetup");
    quill::app_quillsetup app(quill::program_directory());
    return app.run();
}
