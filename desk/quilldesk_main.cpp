// quilldesk: the desktop street-map program.
#include <QApplication>

#include "desk/app/app_quilldesk.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    quill::app_quilldesk app;
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    if (!app.init_instance(arguments))
        return 1;
    const int result = QApplication::exec();
    app.exit_instance();
    return result;
}
