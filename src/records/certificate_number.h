#pragma once

#include <filesystem>
#include <string>

// Certificate numbers: "LC-<prefix>-<year>-<counter>", the counter kept in a file and taken
// under a lock, so two programs never issue one number and none is ever issued twice.

// The counter's file beside the change log; empty where no folder is known.
std::filesystem::path CertificateCounterPath();

// Takes the next number. The prefix is reduced to letters, digits and '-' (a name can hold
// anything); year is the issuing year. Throws std::runtime_error naming the file when it cannot
// be read or written.
std::string AllocateCertificateNumber(const std::filesystem::path& counter, const std::string& prefix, int year);
