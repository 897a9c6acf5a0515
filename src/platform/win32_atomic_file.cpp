#include "platform/atomic_file.h"

#include "platform/win32_text.h"

#include "text/resource_database.h"
#include "text/text_format.h"

#include <windows.h>

#include <atomic>
#include <system_error>

namespace {

std::string SystemReason(DWORD error)
{
    return std::system_category().message(static_cast<int>(error));
}

[[noreturn]] void Refuse(const char* key, const std::string& path)
{
    throw CFileWriteError(FormatInserts(g_pResourceDatabase->GetMessageText(key), {path}), true);
}

std::string TemporaryNameBeside(const std::string& path)
{
    static std::atomic<unsigned> s_nCounter{0};
    return path + "." + std::to_string(GetCurrentProcessId()) + "." + std::to_string(s_nCounter++) + ".tmp";
}

// Writes text into a new file and flushes it to the disk; the error, or 0.
DWORD WriteNewFile(const std::string& path, std::string_view text)
{
    const HANDLE file = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError();
    DWORD written = 0;
    const bool ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                    written == text.size() && FlushFileBuffers(file);
    const DWORD error = ok ? 0 : GetLastError();
    return CloseHandle(file) || error != 0 ? error : GetLastError();
}

// Whether the name leads to a device (NUL, CON, COM1 …) rather than a file on a disk: a
// device name has no attributes, or those of a file.
bool IsDevice(const std::string& path)
{
    const HANDLE handle = CreateFileW(WideFromUtf8(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const bool device = GetFileType(handle) != FILE_TYPE_DISK;
    CloseHandle(handle);
    return device;
}

} // namespace

// Windows keeps no owner or mode to take over and links are rare: a new file beside the old one
// is written, flushed and moved over it, so a failure leaves the previous file as it was.
void WriteFileAtomically(const std::string& path, std::string_view text)
{
    const DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists && GetLastError() != ERROR_FILE_NOT_FOUND)
        throw CFileWriteError(SystemReason(GetLastError()), false);
    if ((exists && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) || IsDevice(path))
        Refuse("IDS_MSG_FILE_NOT_REGULAR", path);
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        Refuse("IDS_MSG_FILE_READ_ONLY", path);
    const std::string temporary = TemporaryNameBeside(path);
    DWORD error = WriteNewFile(temporary, text);
    if (error == 0 && !MoveFileExW(WideFromUtf8(temporary).c_str(), WideFromUtf8(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = GetLastError();
    if (error != 0) {
        DeleteFileW(WideFromUtf8(temporary).c_str());
        throw CFileWriteError(SystemReason(error), exists, true);
    }
}
