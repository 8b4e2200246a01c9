#include "desk/app/command_line.h"

#include <QCoreApplication>

#include "platform/qt/command_line_parser.h"

namespace quill {

namespace {

const char maintenance_option[] = "maintenance";

void describe(command_line_parser& line)
{
    // "-style fusion" as the toolkit writes its options, not as -s -t -y...
    line.parser().setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    line.parser().setApplicationDescription("Street maps of the United States from TIGER/Line data.");
    line.add_options({{maintenance_option, "The map's context menu offers the map preparation commands."}});
    line.parser().addPositionalArgument("trail", "A breadcrumb trail file (.csv) to open.", "[trail.csv]");
}

// The options the toolkit takes for itself before the program sees them.
bool toolkit_option(const QString& name)
{
    static const QStringList names = {
        "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
        "qwindowtitle", "reverse", "session", "display", "name", "title", "visual", "ncols", "cmap", "style",
        "stylesheet", "widgetcount", "qmljsdebugger", "nograb", "dograb", "sync", "geometry", "fn", "font",
        "bg", "background", "fg", "foreground", "btn", "button", "xim", "inputstyle", "im", "graphicssystem"};
    return names.contains(name);
}

}  // namespace

std::optional<int> answer_without_display(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    command_line_parser line("quilldesk");
    describe(line);
    if (arguments.contains("--help-all")) {
        // The toolkit's options are listed by the parser of an application.
        QCoreApplication::setApplicationName("quilldesk");
        QCoreApplication application(argc, argv);
        line.parser().process(application);
    }
    // The toolkit's own options (-platform, -style...) are unknown here and
    // left to the application object; any other is refused at once.
    return line.parse(arguments, toolkit_option);
}

std::optional<int> parse_command_line(const QStringList& arguments, command_line& result)
{
    command_line_parser line("quilldesk");
    describe(line);
    if (auto status = line.parse(arguments))
        return status;
    result.maintenance = line.is_set(maintenance_option);
    for (const std::string& file : line.positional())
        result.files << QString::fromLocal8Bit(file.c_str());
    if (result.files.size() > 1)
        return line.usage_error("only one trail file can be opened at start");
    return std::nullopt;
}

}  // namespace quill
