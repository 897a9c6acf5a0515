#pragma once

#include <string>
#include <vector>

// Where a program in programDirectory finds its language files: beside itself (a build tree,
// a copied folder), else in ../share/z9rcfg (an installed layout), else beside itself.
std::string LanguageDirectory(const std::string& programDirectory);

// Where LanguageDirectory looks, in its order: beside the program, then ../share/z9rcfg.
std::vector<std::string> LanguageDirectoryCandidates(const std::string& programDirectory);
