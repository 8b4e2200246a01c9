#pragma once
// The standard open and save dialogs, started from a proposed path.
#include <QString>

class QWidget;

namespace quill {

// filter: description and pattern fields separated by line feeds
// ("Subset Files (*.dat)\n*.dat\nAll Files (*.*)\n*.*\n").
QString qt_name_filters(const QString& filter);

// On confirmation path receives the chosen full path and the answer is true;
// otherwise path stays as it was.
bool choose_open_file(QString& path, const QString& filter, QWidget* owner);
bool choose_save_file(QString& path, const QString& filter, const QString& default_extension, QWidget* owner);
// A folder, starting in dir; on confirmation dir receives it.
bool choose_directory(QString& dir, QWidget* owner);

}  // namespace quill
