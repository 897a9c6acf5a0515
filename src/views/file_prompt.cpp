#include "views/file_prompt.h"

#include "views/qt_text.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace {

FilePromptHook& Hook()
{
    static FilePromptHook hook;
    return hook;
}

// The folder the last chooser of this run was left in.
QString& LastFolder()
{
    static QString folder;
    return folder;
}

// Never the working folder, which for an installed program is one a user cannot write to: the
// last folder used, else the user's documents, else home.
QString StartFolder()
{
    if (!LastFolder().isEmpty() && QFileInfo(LastFolder()).isDir())
        return LastFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

bool Prompt(bool save, const std::string& title, const std::string& defaultExt, const std::string& filter,
            QWidget* owner, std::string& path)
{
    if (Hook())
        return Hook()(save, title, defaultExt, filter, path);
    const QFileInfo given(ToQString(path));
    QFileDialog dialog(owner, ToQString(title), given.isAbsolute() ? given.absolutePath() : StartFolder(),
                       QtFilter(filter));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(ToQString(defaultExt));
    if (!path.empty())
        dialog.selectFile(given.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString chosen = dialog.selectedFiles().constFirst();
    LastFolder() = QFileInfo(chosen).absolutePath();
    path = ToStdString(chosen);
    return true;
}

}  // namespace

QString QtFilter(std::string_view pipeFilter)
{
    const QStringList parts = ToQString(std::string(pipeFilter)).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& name = parts[i];
        if (name.isEmpty())
            break;
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt takes the patterns from the last parentheses; a name that shows them already keeps its form.
        filters << (name.endsWith(QLatin1Char(')')) ? name : name + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return filters.join(QStringLiteral(";;"));
}

bool PromptOpenFile(const std::string& title, const std::string& defaultExt, const std::string& filter,
                    QWidget* owner, std::string& path)
{
    return Prompt(false, title, defaultExt, filter, owner, path);
}

bool PromptSaveFile(const std::string& title, const std::string& defaultExt, const std::string& filter,
                    QWidget* owner, std::string& path)
{
    return Prompt(true, title, defaultExt, filter, owner, path);
}

void SetFilePromptHook(FilePromptHook hook)
{
    Hook() = std::move(hook);
}
