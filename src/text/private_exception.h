#pragma once

#include <cstddef>
#include <exception>
#include <string>

class CMessageFormatter;

// Carries one message that is ready to show to the user: looked up from the
// language file where the error was detected, or the operating system's text.
class CPrivateException : public std::exception {
public:
    explicit CPrivateException(std::string message);
    explicit CPrivateException(const char* message);  // null reads as empty
    explicit CPrivateException(const CMessageFormatter& formatter);

    const char* what() const noexcept override { return m_strMessage.c_str(); }
    const std::string& Message() const noexcept { return m_strMessage; }

    // Copies at most capacity characters including the terminator; always terminates.
    bool GetErrorMessage(char* buffer, std::size_t capacity) const;

    std::string m_strMessage;
};

// The system's message text for an operating-system error code (errno here).
class CMessageFormatter {
public:
    explicit CMessageFormatter(int errorCode);
    std::string m_strText;
};

// Throws CPrivateException with the system text of errorCode when failed is set.
void ThrowIfFailed(bool failed, int errorCode);

// Throws CPrivateException with the language file's message for key.
[[noreturn]] void ThrowMessage(const char* key);
