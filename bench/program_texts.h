#pragma once

#include <exception>
#include <string>

// Loads English.lng from beside the program, so failures read as the user would see them.
void LoadEnglishTexts();

// The message of a failure, for a report line.
std::string DescribeError(const std::exception_ptr& error);
