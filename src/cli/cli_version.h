#pragma once

#include <string>

// "z9rcfg-cli 1.0.0 (build <commit>, <commit date>)" in the language of the run.
std::string VersionText(const std::string& program);
