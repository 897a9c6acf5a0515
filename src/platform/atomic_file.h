#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// Why a file could not be written, as a text for the user; whether the file that was there
// before is still there as it was; whether writing had begun (the file to write was open).
class CFileWriteError : public std::runtime_error {
public:
    CFileWriteError(const std::string& reason, bool previousKept, bool writing = false)
        : std::runtime_error(reason), m_bPreviousKept(previousKept), m_bWriting(writing)
    {
    }
    bool PreviousKept() const { return m_bPreviousKept; }
    bool Writing() const { return m_bWriting; }

private:
    bool m_bPreviousKept;
    bool m_bWriting;
};

// Replaces the contents of the file at path by text, so that a failure leaves the previous
// file as it was:
// - a symbolic link is followed and its target written; the link stays a link;
// - an existing file keeps its mode and, where the process may set them, its owner and group;
// - anything but a regular file is refused, and so is a file the user may not write: one
//   without write permission for the process, or without any write permission at all (which
//   the superuser would otherwise ignore);
// - the text goes to a new file beside the target, is flushed to the disk and renamed over it;
// - a file with further hard links is rewritten in place, so that every name sees the new
//   text: its space is reserved first, so that a full disk fails before anything changes,
//   and only a crash in the middle of the write itself can leave it cut.
// Throws CFileWriteError.
void WriteFileAtomically(const std::string& path, std::string_view text);
