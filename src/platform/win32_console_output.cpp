/*
 * Sends std::cout and std::cerr to the console as UTF-16 while each is attached to one, and gives
 * the command-line arguments as UTF-8. CConsoleOutput owns a Streams that holds one CConsoleStream
 * per standard stream. Each CConsoleStream swaps a CConsoleBuffer into its stream when it is built
 * and puts back the previous buffer and flags when it is destroyed, so output after that goes
 * through the old buffers again. The buffer collects UTF-8 bytes until sync or overflow, writes
 * the complete characters through WriteConsoleW, and moves any incomplete tail to the front of its
 * array.
 */
#include "platform/console_output.h"

#include "platform/win32_text.h"
#include "platform/win32_windows.h"
#include "text/outside_text.h"

#include <shellapi.h>

#include <array>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <string_view>

namespace {

// Collects a stream's UTF-8 text and writes it to a console as UTF-16, never splitting a
// character between two writes.
class CConsoleBuffer : public std::streambuf {
public:
    // The put area is the whole 4096-byte array, so overflow runs only when all of it is filled.
    explicit CConsoleBuffer(HANDLE console) : m_console(console) { setp(m_text.data(), m_text.data() + m_text.size()); }
    // Whatever is still pending is written, complete characters or not, and the result of the
    // write is ignored.
    ~CConsoleBuffer() override { Write(Pending()); }
    CConsoleBuffer(const CConsoleBuffer&) = delete;
    CConsoleBuffer& operator=(const CConsoleBuffer&) = delete;

protected:
    int_type overflow(int_type c) override
    {
        // A failed console write reports eof, which makes the stream set badbit.
        if (sync() != 0)
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            sputc(traits_type::to_char_type(c));  // sync left room for it
        // not_eof keeps a call made with eof itself from being taken as a failure.
        return traits_type::not_eof(c);
    }

    int sync() override
    {
        const std::string_view pending = Pending();
        const std::size_t whole = WholeUtf8Prefix(pending);
        const bool written = Write(pending.substr(0, whole));
        const std::size_t kept = pending.size() - whole;
        // Example: with 10 pending bytes whose last 2 begin a 3-byte character, 8 are written, the
        // 2 move to the front, and pbump(2) puts the next byte right after them.
        std::memmove(m_text.data(), pending.data() + whole, kept);
        setp(m_text.data(), m_text.data() + m_text.size());
        pbump(static_cast<int>(kept));
        // The kept bytes stay even when the write fails, and -1 makes the stream report the
        // failure.
        return written ? 0 : -1;
    }

private:
    std::string_view Pending() const { return {pbase(), static_cast<std::size_t>(pptr() - pbase())}; }

    bool Write(std::string_view utf8) const
    {
        const std::wstring wide = WideFromUtf8(utf8);
        DWORD written = 0;
        // An empty text counts as written without any call; otherwise the result is
        // WriteConsoleW's, and the count it writes back is not checked.
        return wide.empty() || WriteConsoleW(m_console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    }

    HANDLE m_console;
    std::array<char, 4096> m_text{};
};

// One standard stream, led to the console while it is one.
class CConsoleStream {
public:
    CConsoleStream(std::ostream& stream, DWORD handleId) : m_stream(stream)
    {
        const HANDLE handle = GetStdHandle(handleId);
        DWORD mode = 0;
        // A missing handle, or one that is not a console (a pipe or file, where GetConsoleMode
        // fails), leaves the stream's own buffer in place and m_pBuffer null.
        if (handle == INVALID_HANDLE_VALUE || handle == nullptr || !GetConsoleMode(handle, &mode))
            return;
        m_pBuffer = std::make_unique<CConsoleBuffer>(handle);
        // Flushing before the swap makes text still held in the old buffer come out ahead of
        // anything new.
        m_stream.flush();
        m_pPrevious = m_stream.rdbuf(m_pBuffer.get());
        // Written at once, so nothing is lost to a program that ends without unwinding.
        m_previousFlags = m_stream.setf(std::ios::unitbuf);
    }
    ~CConsoleStream()
    {
        // Nothing was swapped in, so there is nothing to restore.
        if (!m_pBuffer)
            return;
        // Pending bytes go out through the console buffer before it is detached and freed with
        // this object.
        m_stream.flush();
        m_stream.rdbuf(m_pPrevious);
        m_stream.flags(m_previousFlags);
    }
    CConsoleStream(const CConsoleStream&) = delete;
    CConsoleStream& operator=(const CConsoleStream&) = delete;

private:
    std::ostream& m_stream;
    std::unique_ptr<CConsoleBuffer> m_pBuffer;
    std::streambuf* m_pPrevious = nullptr;
    std::ios::fmtflags m_previousFlags{};
};

// Releases the array returned by CommandLineToArgvW.
struct LocalFreeDeleter {
    void operator()(LPWSTR* p) const { LocalFree(p); }
};

} // namespace

struct CConsoleOutput::Streams {
    CConsoleStream out{std::cout, STD_OUTPUT_HANDLE};
    CConsoleStream err{std::cerr, STD_ERROR_HANDLE};
};

CConsoleOutput::CConsoleOutput() : m_pStreams(std::make_unique<Streams>()) {}
CConsoleOutput::~CConsoleOutput() = default;

// Arguments come from the process's UTF-16 command line, each converted to UTF-8, so argc and argv
// are used only when CommandLineToArgvW fails.
std::vector<std::string> CommandLineArguments(int argc, const char* const* argv)
{
    int count = 0;
    const std::unique_ptr<LPWSTR, LocalFreeDeleter> wide(CommandLineToArgvW(GetCommandLineW(), &count));
    if (!wide)
        return {argv, argv + argc};
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i)
        arguments.push_back(Utf8FromWide(wide.get()[i]));
    return arguments;
}
