/*
 * Wraps QCommandLineParser so that programs share one treatment of help, version, negative numbers
 * and usage errors. add_options sorts the option names by whether they take a value, parse hides
 * negative numbers behind a mark and runs the Qt parser, and refusal turns what Qt rejected into a
 * message. Options have to be added before parse, and the getters read the outcome of the last
 * parse. Their text passes through local_text, which takes the mark off again. Nothing here ends
 * the program: the caller gets an exit status to return.
 */
#include "platform/qt/command_line_parser.h"

#include <charconv>
#include <cstdio>

#include <QCoreApplication>

namespace quill {

namespace {

// No word of argv holds a NUL, so one in front marks a word this parser
// hid from QCommandLineParser.
const QChar hidden_mark(u'\0');

// "-77.03", "-5", "-.5": a negative number, which QCommandLineParser would
// take for an option.
bool negative_number(const QString& word)
{
    // Only the first two characters are looked at, so an option whose name starts with a digit
    // could not be given with a single dash.
    return word.size() >= 2 && word[0] == u'-' && ((word[1] >= u'0' && word[1] <= u'9') || word[1] == u'.');
}

std::string local_text(QString word)
{
    if (word.startsWith(hidden_mark))
        word.remove(0, 1);
    return word.toLocal8Bit().toStdString();
}

void write(std::FILE* to, const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), to);
    std::fflush(to);
}

// An option name as one writes it: "--cutoff", "-h".
std::string written(const QString& name)
{
    return local_text((name.size() == 1 ? "-" : "--") + name);
}

// An unknown option as the user wrote it, without any "=value"; a letter of
// several in one word ("-xyz") is named by that word.
std::string as_written(const QString& name, const QStringList& arguments)
{
    const QStringList words = arguments.mid(1);
    // Whole words are tried first: with "-abx -x" and x unknown, the message names "-x" and not
    // the joined letters before it.
    for (const QString& word : words) {
        const QString option = word.section(u'=', 0, 0);
        if (option == "-" + name || option == "--" + name)
            return local_text(option);
    }
    for (const QString& word : words)
        if (name.size() == 1 && word.startsWith(u'-') && !word.startsWith("--") && word.contains(name))
            return local_text(word);
    return written(name);
}

}  // namespace

int report_usage_error(const std::string& program, const std::string& what, const std::string& usage)
{
    write(stderr, program + ": " + what + "\n\n" + usage);
    return usage_error_status;
}

command_line_parser::command_line_parser(std::string program, std::string usage)
    : program_(std::move(program)), usage_(std::move(usage))
{
    parser_.addHelpOption();
    parser_.addVersionOption();
}

void command_line_parser::add_options(const QList<QCommandLineOption>& options)
{
    // Short and long names both go into the lists. refusal depends on them, so an option added
    // straight through parser() gets Qt's own wording for a missing value.
    for (const QCommandLineOption& option : options) {
        parser_.addOption(option);
        (option.valueName().isEmpty() ? switches_ : value_options_) << option.names();
    }
}

std::optional<int> command_line_parser::parse(const QStringList& arguments,
                                              const std::function<bool(const QString& name)>& forgiven)
{
    QStringList words;
    for (const QString& word : arguments)
        words << (negative_number(word) ? hidden_mark + word : word);
    // parse() only reports, where process() would write its own messages and end the program. Its
    // result is looked at after help and version, so that a wrong word elsewhere does not suppress
    // them.
    const bool read = parser_.parse(words);
    if (parser_.isSet("help") || parser_.isSet("help-all")) {
        write(stdout, usage());
        return 0;
    }
    if (parser_.isSet("version")) {
        write(stdout, program_ + " " + QUILL_VERSION + "\n");
        return 0;
    }
    if (read)
        return std::nullopt;
    // refusal gets the words without marks, since it compares and quotes them as the user typed
    // them.
    const std::string problem = refusal(arguments, forgiven);
    if (problem.empty())
        return std::nullopt;
    return usage_error(problem);
}

std::string command_line_parser::refusal(const QStringList& arguments,
                                         const std::function<bool(const QString& name)>& forgiven) const
{
    const QStringList unknown = parser_.unknownOptionNames();
    for (const QString& name : unknown)
        if (!forgiven || !forgiven(name))
            return "unknown option " + as_written(name, arguments);
    // QCommandLineParser takes the word after an option for its value, so a
    // value is missing only after the last word.
    const QString last = arguments.size() > 1 ? arguments.last() : QString();
    for (const QString& name : value_options_)
        if (last == "-" + name || last == "--" + name)
            return written(name) + " needs a value";
    // Finds a switch written with a value: "--quiet=1" is cut to "--quiet", which differs from the
    // whole word and matches the name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString option = arguments[i].section(u'=', 0, 0);
        for (const QString& name : switches_)
            if (option != arguments[i] && (option == "-" + name || option == "--" + name))
                return written(name) + " takes no value";
    }
    // Unknown options still present here were each forgiven, and the empty text lets parse go on.
    // Otherwise Qt's message covers what the checks above did not name.
    return unknown.isEmpty() ? local_text(parser_.errorText()) : std::string();
}

std::optional<int> command_line_parser::parse(int argc, const char* const* argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return parse(arguments);
}

std::string command_line_parser::value(const QString& name) const
{
    return local_text(parser_.value(name));
}

std::vector<std::string> command_line_parser::values(const QString& name) const
{
    std::vector<std::string> out;
    for (const QString& word : parser_.values(name))
        out.push_back(local_text(word));
    return out;
}

std::vector<std::string> command_line_parser::positional() const
{
    std::vector<std::string> out;
    for (const QString& word : parser_.positionalArguments())
        out.push_back(local_text(word));
    return out;
}

std::vector<std::string> command_line_parser::options_given() const
{
    std::vector<std::string> out;
    // Qt lists a name once for each use; the first place is kept and later ones are dropped.
    QStringList seen;
    for (const QString& name : parser_.optionNames()) {
        if (seen.contains(name))
            continue;
        seen << name;
        out.push_back(written(name));
    }
    return out;
}

std::optional<int> command_line_parser::read_number(const QString& name, long low, long high,
                                                    const std::string& needs, long& value) const
{
    if (!is_set(name))
        return std::nullopt;
    // The parameter hides the method of the same name, hence this->.
    const std::string text = this->value(name);
    const char* end = text.data() + text.size();
    long number = 0;
    // from_chars accepts no leading blank or plus sign and stops at the first character that does
    // not fit: "12x" leaves stop short of end and is refused. A number too large for a long comes
    // back as an error.
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (text.empty() || error != std::errc() || stop != end || number < low || number > high)
        return usage_error(written(name) + " needs " + needs + ", not " + text);
    value = number;
    return std::nullopt;
}

int command_line_parser::usage_error(const std::string& what) const
{
    return report_usage_error(program_, what, usage());
}

std::string command_line_parser::usage() const
{
    if (!usage_.empty())
        return usage_;
    // The parser names the program as it was started, or not at all without
    // an application object.
    QString text = parser_.helpText();
    const QString started =
        QCoreApplication::instance() ? QCoreApplication::arguments().constFirst() : QString("<executable_name>");
    // Only the first occurrence is replaced; when the started name is not found, the text stays as
    // Qt wrote it.
    const qsizetype at = text.indexOf(started);
    if (at >= 0)
        text.replace(at, started.size(), QString::fromStdString(program_));
    return local_text(text);
}

}  // namespace quill
