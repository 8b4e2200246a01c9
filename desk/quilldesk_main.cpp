// quilldesk: the desktop street-map program.
#include <QApplication>

#include "desk/app/app_quilldesk.h"
#include "desk/app/command_line.h"

int main(int argc, char** argv)
{
    // --help and --version work without a display.
    if (auto status = quill::answer_without_display(argc, argv))
        return *status;
    QApplication application(argc, argv);
    quill::command_line options;
    if (auto status = quill::parse_command_line(QApplication::arguments(), options))
        return *status;
    // Declared after the QApplication because widgets need one, and therefore destroyed before it.
    quill::app_quilldesk app;
    app.set_maintenance_menu(options.maintenance);
    // A failed start ends here, with neither the event loop nor exit_instance() run.
    if (!app.init_instance(options.files))
        return 1;
    const int result = QApplication::exec();
    app.exit_instance();
    return result;
}
