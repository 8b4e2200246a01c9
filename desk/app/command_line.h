#pragma once
// The command line of quilldesk: --help, --version, --maintenance and the
// trail file to open.
#include <optional>

#include <QString>
#include <QStringList>

namespace quill {

struct command_line {
    bool maintenance = false;  // the map's context menu offers the map preparation commands
    QStringList files;         // none: a new map; one: the trail file to open
};

// Answers --help and --version (text on standard output, status 0) and
// refuses unknown options before any window system is needed; empty when
// the program should start.
std::optional<int> answer_without_display(int argc, char** argv);

// The options after the toolkit took its own (the program name first).
// Answers the exit status when the program ends here: 0 after --help or
// --version, 2 after a usage error (an unknown option, more than one file);
// empty when it starts.
std::optional<int> parse_command_line(const QStringList& arguments, command_line& result);

}  // namespace quill
