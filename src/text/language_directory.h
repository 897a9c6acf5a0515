#pragma once

#include <string>

// Where a program in programDirectory finds its language files: beside itself (a build tree,
// a copied folder), else in ../share/z9rcfg (an installed layout), else beside itself.
std::string LanguageDirectory(const std::string& programDirectory);
