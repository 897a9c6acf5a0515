#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

// Sets an environment variable, or removes it given no value, and puts back what it was when
// the object goes.
class CScopedEnvironmentVariable {
public:
    CScopedEnvironmentVariable(std::string name, std::optional<std::string> value) : m_strName(std::move(name))
    {
        if (const char* previous = std::getenv(m_strName.c_str()))
            m_previous = previous;
        Put(value);
    }
    ~CScopedEnvironmentVariable() { Put(m_previous); }
    CScopedEnvironmentVariable(const CScopedEnvironmentVariable&) = delete;
    CScopedEnvironmentVariable& operator=(const CScopedEnvironmentVariable&) = delete;

private:
    void Put(const std::optional<std::string>& value) const
    {
#ifdef _WIN32
        ::_putenv_s(m_strName.c_str(), value ? value->c_str() : "");  // an empty value removes it
#else
        if (value)
            ::setenv(m_strName.c_str(), value->c_str(), 1);
        else
            ::unsetenv(m_strName.c_str());
#endif
    }

    std::string m_strName;
    std::optional<std::string> m_previous;
};
