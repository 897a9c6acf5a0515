#pragma once

#include <QString>

#include <functional>
#include <string>
#include <string_view>

class QWidget;

// The file choosers for configuration and table files. filter is "Name|*.cfg|All|*.*||";
// path holds the initial name and receives the choice. False when the user cancelled. A name
// without its folder starts in the folder of the last choice, at first the user's documents.
bool PromptOpenFile(const std::string& title, const std::string& defaultExt, const std::string& filter,
                    QWidget* owner, std::string& path);
// Asks before overwriting an existing file.
bool PromptSaveFile(const std::string& title, const std::string& defaultExt, const std::string& filter,
                    QWidget* owner, std::string& path);

// "Name|*.a;*.b|All|*.*||" in Qt's form: "Name (*.a *.b);;All (*.*)".
QString QtFilter(std::string_view pipeFilter);

// Tests replace the chooser; the hook gets what the chooser would show and answers like it.
using FilePromptHook = std::function<bool(bool save, const std::string& title, const std::string& defaultExt,
                                          const std::string& filter, std::string& path)>;
void SetFilePromptHook(FilePromptHook hook);
