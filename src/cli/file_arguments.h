#pragma once

#include <CLI/CLI.hpp>

// Checks of file and folder arguments that read the name as UTF-8 on every system (CLI11's own
// read it in the code page on Windows, where a Japanese name is then not found). Their messages
// are CLI11's, which the usage texts of the language files match.
CLI::Validator ExistingFileArgument();
CLI::Validator ExistingFolderArgument();
