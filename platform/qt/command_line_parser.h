#pragma once
// The command line of each of the programs, read by QCommandLineParser under
// the rules they share: -h/--help and -v/--version answered on standard
// output with exit status 0, a word that reads as a negative number
// ("-77.03") taken as an argument and not as an option, and a usage error
// said on standard error as "program: what", then the usage, with exit
// status 2.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QStringList>

namespace quill {

constexpr int usage_error_status = 2;

// "program: what", a blank line and the usage on standard error; answers
// usage_error_status.
int report_usage_error(const std::string& program, const std::string& what, const std::string& usage);

class command_line_parser {
public:
    // usage: the text of --help and of usage errors; empty for the one
    // QCommandLineParser writes from the options and the description.
    explicit command_line_parser(std::string program, std::string usage = {});

    void add_options(const QList<QCommandLineOption>& options);
    // For the description and the positional arguments of the written help.
    QCommandLineParser& parser() { return parser_; }

    // Reads the arguments, the program's name first. Answers the exit status
    // when the program ends here: 0 after --help or --version (which win
    // over any usage error), usage_error_status after an unknown option or
    // one without its value; empty when the program goes on. Unknown options
    // that `forgiven` accepts are left for someone else to read.
    std::optional<int> parse(const QStringList& arguments,
                             const std::function<bool(const QString& name)>& forgiven = {});
    std::optional<int> parse(int argc, const char* const* argv);

    bool is_set(const QString& name) const { return parser_.isSet(name); }
    // The last value given, or empty.
    std::string value(const QString& name) const;
    std::vector<std::string> values(const QString& name) const;
    std::vector<std::string> positional() const;
    // The options given, as written ("--cutoff"), in order, once each.
    std::vector<std::string> options_given() const;

    // Reads a whole-number option within low..high into value (left as it
    // is when the option is not given). Answers the exit status of the usage
    // error "--name needs <needs>, not <text>" when the value is no such
    // number; empty otherwise.
    std::optional<int> read_number(const QString& name, long low, long high, const std::string& needs,
                                   long& value) const;

    // A usage error of this program; answers usage_error_status.
    int usage_error(const std::string& what) const;
    std::string usage() const;

private:
    // What QCommandLineParser refused, as a usage error says it; empty when
    // that was only unknown options `forgiven` accepts.
    std::string refusal(const QStringList& arguments, const std::function<bool(const QString& name)>& forgiven) const;

    std::string program_;
    std::string usage_;
    QCommandLineParser parser_;
    QStringList value_options_;  // the names of the options that take a value
    QStringList switches_;       // and of those that do not
};

}  // namespace quill
