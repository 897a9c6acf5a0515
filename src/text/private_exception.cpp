/*
 * Builds the exceptions that carry finished user messages: a CPrivateException holds one text,
 * given directly, taken from the system's text for an errno code through CMessageFormatter, or
 * looked up by key in the language file through ThrowMessage.
 */
#include "text/private_exception.h"

#include "text/resource_database.h"

#include <algorithm>
#include <cstring>
#include <system_error>

CPrivateException::CPrivateException(std::string message) : m_strMessage(std::move(message)) {}

CPrivateException::CPrivateException(const char* message) : m_strMessage(message ? message : "") {}

CPrivateException::CPrivateException(const CMessageFormatter& formatter) : m_strMessage(formatter.m_strText) {}

bool CPrivateException::GetErrorMessage(char* buffer, std::size_t capacity) const
{
    if (buffer == nullptr || capacity == 0)
        return true;
    // One place is kept for the terminator, so a longer message is cut: capacity 4 and "Hello"
    // copy "Hel".
    const std::size_t count = std::min(m_strMessage.size(), capacity - 1);
    std::memcpy(buffer, m_strMessage.data(), count);
    buffer[count] = '\0';
    buffer[capacity - 1] = '\0';
    return true;
}

CMessageFormatter::CMessageFormatter(int errorCode)
{
    // Unknown codes get a generic "Unknown error N" from the library; the
    // system has no text for them, so they read as empty.
    std::string text = std::system_category().message(errorCode);
    // rfind from position 0 only tests whether the text starts with that prefix.
    if (text.rfind("Unknown error", 0) != 0)
        m_strText = std::move(text);
}

void ThrowIfFailed(bool failed, int errorCode)
{
    if (failed)
        throw CPrivateException(CMessageFormatter(errorCode));
}

void ThrowMessage(const char* key)
{
    // An unknown or unquotable key gives an exception with an empty message, since the lookup
    // returns "" rather than throwing.
    throw CPrivateException(g_pResourceDatabase->GetMessageText(key));
}
