/*
 * Turns line-feed separated filters into Qt's form and runs the file dialogs. Each chooser sets up
 * its own QFileDialog, gives it a starting place and passes it to run, the one function that shows
 * it and writes the caller's path. A cancelled dialog therefore leaves the path unchanged.
 */
#include "desk/app/file_choosers.h"

#include <QDir>
#include <QFileDialog>
#include <QStringList>

#include "common/file_path.h"

namespace quill {

// "Subset Files (*.dat)\n*.dat\nAll Files (*.*)\n*.*\n" gives four fields and the result "Subset
// Files (*.dat);;All Files (*.*) (*)".
QString qt_name_filters(const QString& filter)
{
    // Skipping empty parts drops the one after the closing line feed, which would make the count
    // odd and look like a pattern without description.
    const QStringList fields = filter.split('\n', Qt::SkipEmptyParts);
    QStringList filters;
    for (int i = 0; i + 1 < fields.size(); i += 2) {
        const QString& description = fields[i];
        QString patterns = fields[i + 1];
        // Qt separates the patterns of one filter by spaces.
        patterns.replace(';', ' ');
        // As a Qt wildcard "*.*" asks for a dot in the name; "*" also shows files without an
        // extension.
        if (patterns == "*.*")
            patterns = "*";
        // A description that already ends in its pattern is used as it is, so the pattern is not
        // shown twice. "*" is excepted, since the description would still carry "*.*".
        if (description.contains('(' + fields[i + 1] + ')') && patterns != "*")
            filters << description;
        else
            filters << description + " (" + patterns + ")";
    }
    // A filter of patterns alone ("*.are") is its own description.
    if (fields.size() % 2 == 1) {
        QString patterns = fields.back();
        patterns.replace(';', ' ');
        filters << patterns;
    }
    return filters.join(";;");
}

namespace {

// The dialog's start: the path's folder (the current folder when it has
// none) with its file name proposed.
void set_start(QFileDialog& dialog, const QString& path)
{
    file_path parts;
    parts.set(path.toStdString());
    QString folder = QString::fromStdString(parts.directory_text());
    if (folder.isEmpty())
        folder = QDir::currentPath();
    // The folder itself, also when no file name is proposed.
    dialog.setDirectory(QDir(folder).absolutePath());
    // A path that is just a folder yields no name, and the name box stays empty.
    const QString name = QString::fromStdString(parts.file_name());
    if (!name.isEmpty())
        dialog.selectFile(name);
}

bool run(QFileDialog& dialog, QString& path)
{
    // The list is tested as well, because first() on an empty list is not allowed.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // Qt returns forward slashes; callers get the platform's own separators.
    path = QDir::toNativeSeparators(dialog.selectedFiles().first());
    return true;
}

}  // namespace

bool choose_open_file(QString& path, const QString& filter, QWidget* owner)
{
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(qt_name_filters(filter));
    set_start(dialog, path);
    return run(dialog, path);
}

bool choose_save_file(QString& path, const QString& filter, const QString& default_extension, QWidget* owner)
{
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(qt_name_filters(filter));
    QString extension = default_extension;
    // Both "dat" and ".gpx" are accepted; the latter becomes "gpx". Qt adds this suffix to a name
    // typed without one.
    if (extension.startsWith('.'))
        extension.remove(0, 1);
    dialog.setDefaultSuffix(extension);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    set_start(dialog, path);
    return run(dialog, path);
}

bool choose_directory(QString& dir, QWidget* owner)
{
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // QDir takes an empty text as the current folder, so emptiness is tested separately. With an
    // empty or missing dir the dialog starts where Qt chooses.
    if (!dir.isEmpty() && QDir(dir).exists())
        dialog.setDirectory(QDir(dir).absolutePath());
    return run(dialog, dir);
}

}  // namespace quill
