#include "desk/app/command_line.h"

#include <cstdio>

#include <QCommandLineParser>
#include <QCoreApplication>

namespace quill {

namespace {

const char maintenance_option[] = "maintenance";

void describe(QCommandLineParser& parser)
{
    QCoreApplication::setApplicationName("quilldesk");
    QCoreApplication::setApplicationVersion("1.0");
    // "-style fusion" as the toolkit writes its options, not as -s -t -y...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription("Street maps of the United States from TIGER/Line data.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(QCommandLineOption(maintenance_option,
                                        "The map's context menu offers the map preparation commands."));
    parser.addPositionalArgument("trail", "A breadcrumb trail file (.csv) to open.", "[trail.csv]");
}

void print(std::FILE* to, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
    std::fflush(to);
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

// --help and --version, when asked for.
std::optional<int> answer(const QCommandLineParser& parser)
{
    if (parser.isSet("help")) {
        // Without an application object the parser cannot know our name.
        QString text = parser.helpText();
        text.replace("<executable_name>", QCoreApplication::applicationName());
        print(stdout, text);
        return 0;
    }
    if (parser.isSet("version")) {
        print(stdout, QCoreApplication::applicationName() + ' ' + QCoreApplication::applicationVersion() + '\n');
        return 0;
    }
    return std::nullopt;
}

}  // namespace

std::optional<int> answer_without_display(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    describe(parser);
    if (!parser.parse(arguments)) {
        // The toolkit's own options (-platform, -style...) are unknown here
        // and left to the full parse; any other is refused at once.
        command_line ignored;
        for (const QString& name : parser.unknownOptionNames())
            if (!toolkit_option(name))
                return parse_command_line(arguments, ignored);
    }
    if (parser.isSet("help-all")) {
        // The toolkit's options are listed by the parser of an application.
        QCoreApplication application(argc, argv);
        parser.process(application);
    }
    return answer(parser);
}

std::optional<int> parse_command_line(const QStringList& arguments, command_line& result)
{
    QCommandLineParser parser;
    describe(parser);
    if (!parser.parse(arguments)) {
        print(stderr, "quilldesk: " + parser.errorText() + "\n");
        return 1;
    }
    if (auto status = answer(parser))
        return status;
    result.maintenance = parser.isSet(maintenance_option);
    result.files = parser.positionalArguments();
    if (result.files.size() > 1) {
        print(stderr, "quilldesk: only one trail file can be opened at start\n");
        return 1;
    }
    return std::nullopt;
}

}  // namespace quill
