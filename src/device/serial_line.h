#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// Line settings in the terms of the serial settings record: parity 0 none,
// 1 odd, 2 even; stop bits 0 = one, 2 = two.
struct SerialLineSettings {
    int baudRate = 38400;
    int dataBits = 8;
    int parity = 0;
    int stopBits = 0;

    bool operator==(const SerialLineSettings&) const = default;
};

// How long the adapter behind an open line holds received bytes before passing them on.
struct AdapterLatency {
    bool bLowLatency = false;       // the driver took the low-latency request
    std::optional<int> timerMs;     // the adapter's latency timer after the request, where it has one
};

// One serial connection carrying raw bytes. A std::string holds them
// unchanged (byte b is the char with that value).
class ISerialLine {
public:
    virtual ~ISerialLine() = default;

    // Opens the named port for exclusive use; returns the failure, if any.
    virtual std::error_code Open(const std::string& portName) = 0;
    virtual bool IsOpen() const = 0;
    virtual void Close() = 0;
    // Applies the settings with DTR and RTS inactive and no flow control. A line that can fail
    // on the way (a network line) throws std::system_error as ReadByte does.
    virtual bool ApplyLineSettings(const SerialLineSettings& settings) = 0;
    virtual void Write(std::string_view bytes) = 0;
    // The next received byte, or nothing when none arrives within timeout. Throws
    // std::system_error when the line is gone: hang-up, end of file or an I/O error.
    virtual std::optional<char> ReadByte(std::chrono::milliseconds timeout) = 0;
    // As found when the line was opened; a line without an adapter has neither.
    virtual AdapterLatency Latency() const { return {}; }
    // What the last ApplyLineSettings could not set but tolerated, for the trace; "" for nothing.
    virtual std::string SettingsNote() const { return {}; }
};

using SerialLineFactory = std::function<std::unique_ptr<ISerialLine>(const std::string& portName)>;
