#pragma once

#include <string>

// Checks made before a transfer starts, so that a long read never ends in a file that cannot be
// written. Each throws a refusal naming what is wrong.

// The folder of path exists, and path can be written there: absent, or a regular file that may
// be written.
void CheckOutputFile(const std::string& path);

// dir is an existing folder in which files can be made.
void CheckOutputFolder(const std::string& dir);

// A file name in dir that does not exist yet: prefix, the local time (YYYYMMDD-HHMMSS) and, when
// that is taken already, a number; extension ".cfg".
std::string TimestampedPath(const std::string& dir, const std::string& prefix);
