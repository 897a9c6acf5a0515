#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>

// The bodies of the fuzz targets. The libFuzzer programs and the regression test call the
// same functions. An input the program must survive returns normally; anything else is a
// finding: a sanitizer report, an escaping exception other than CPrivateException, or a
// broken promise of the code under test (thrown as CFuzzFinding).

class CFuzzFinding : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The bytes as a configuration file, loaded into every model and parsed as an INI file.
void FuzzConfigFile(const uint8_t* data, size_t size);
// The bytes as a linearisation table text file.
void FuzzTableFile(const uint8_t* data, size_t size);
// The bytes as a language file, loaded and looked up; the looked-up texts formatted.
void FuzzLanguageFile(const uint8_t* data, size_t size);
// The bytes as everything a conditioner answers, replayed to each exchange and device read.
void FuzzProtocol(const uint8_t* data, size_t size);
