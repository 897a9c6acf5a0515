#include "platform/file_lock.h"

// Windows cannot replace a file that any handle holds open without sharing it for deletion,
// and Wine refuses even then; a lock held on the file would make its own save fail. So
// nothing is locked on Windows: two programs changing one file at once may lose one change.
CFileLock::CFileLock(const std::string&) {}
