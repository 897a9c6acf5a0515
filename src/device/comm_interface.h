#pragma once

#include "device/change_sink.h"
#include "device/serial_io.h"
#include "device/serial_line.h"
#include "text/private_exception.h"

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A write that the device answered with something other than "D", typically "E": refused
// (write lock, a value it does not take) or not understood.
class CRefusedWrite : public CPrivateException {
public:
    CRefusedWrite();
    // The refusal told with what was refused.
    explicit CRefusedWrite(std::string message) : CPrivateException(std::move(message)) {}
};

// A read reply that does not hold what was asked for: "E", garbage, a number missing.
class CUnreadableReply : public CPrivateException {
public:
    CUnreadableReply();
    explicit CUnreadableReply(std::string message) : CPrivateException(std::move(message)) {}
};

// The device did not answer the return from a mode the program had set (an operating mode, a
// calibration): it may still be in that mode, and the user must be told so.
class CModeNotLeft : public CPrivateException {
public:
    explicit CModeNotLeft(std::string message) : CPrivateException(std::move(message)) {}
};

// What the user is told when the return from operating mode (1 type change, 2 loop test,
// 3 download) went unanswered.
std::string OperatingModeNotLeftMessage(int mode);

// The command protocol: one command line out, one reply line back. No operation
// takes the protocol lock; callers hold it around every exchange or sequence.
class CCommInterface {
public:
    // The factory makes the line for a port name (CreateSerialLine unless a test injects one).
    CCommInterface();
    explicit CCommInterface(SerialLineFactory lineFactory);
    virtual ~CCommInterface();
    CCommInterface(const CCommInterface&) = delete;
    CCommInterface& operator=(const CCommInterface&) = delete;

    // Holds the protocol lock for a whole sequence of exchanges; re-entrant.
    std::unique_lock<std::recursive_mutex> Lock() { return std::unique_lock(m_lock); }

    // Forgets the selected channel, opens and configures the port of settings, then
    // marks it open. On failure the port is left as it is; the caller closes it.
    void Connect(const CSerialSettings& settings);

    // command includes its terminating carriage return; the reply comes without it.
    std::string Transact(std::string_view command);
    void SelectChannel(int channel);
    void SelectItem(int item);
    std::string ReadItem(int item);
    std::string WriteItem(int item, std::string_view argument);
    // A write the device must accept: "D<argument>" to the selected item, or to item after
    // selecting it. Throws CRefusedWrite unless the reply starts with "D".
    void StoreSelected(std::string_view argument);
    void StoreItem(int item, std::string_view argument);
    // A write whose refusal is no error: whether the reply starts with "D".
    bool WriteItemAccepted(int item, std::string_view argument);
    void Close();
    // Without the lock, from any thread: marks the port closed and makes the exchange in
    // progress give up, so whoever holds the lock lets go within moments; the caller then
    // closes the port under the lock.
    void RequestClose();
    // Runs leave (the return from a mode the program set) until it goes through, a few times, so
    // that an interruption or a late reply landing on it does not leave the device in the mode.
    // Returns what made a first attempt fail (an interruption still to be told), null when none;
    // throws CModeNotLeft with message when the device never answered it.
    std::exception_ptr LeaveMode(const std::function<void()>& leave, const std::string& message);
    // Makes the exchange in progress (or the next) give up once, as Ctrl-C does in the CLI:
    // a download stops at its next command and puts the device back into normal operation.
    void Interrupt() { m_serial.Interrupt(); }
    void ReopenIfOpen();

    // Where the writes are recorded; none (the default) records nothing. Set under the lock.
    void SetChangeSink(std::shared_ptr<IChangeSink> sink) { m_pChangeSink = std::move(sink); }
    // What the entries name the device by, as the last identification found it.
    void NoteDevice(std::string model, std::string identification);
    // Runs write, which returns whether the device took it, and records it with its outcome:
    // done, refused (false, or CRefusedWrite) or failed (any other exception, rethrown).
    void RecordedWrite(ChangeKind kind, std::vector<ChangeItem> items, const std::function<bool()>& write);

    // The port of the last Connect.
    const std::string& PortName() const { return m_strPortName; }

    void ForgetChannel() { m_nChannel = -1; }
    int SelectedChannel() const { return m_nChannel; }
    CSerialIO& Serial() { return m_serial; }

    std::recursive_mutex m_lock;
    // Changed under the lock, but read before taking it by the polling worker.
    std::atomic<bool> m_bPortOpen{false};

private:
    template <typename Exchange>
    auto ForgettingChannelOnFailure(Exchange exchange);

    void Record(ChangeEntry entry, ChangeResult result, std::string message);

    CSerialIO m_serial;
    int m_nChannel = -1;
    std::shared_ptr<IChangeSink> m_pChangeSink;
    std::string m_strPortName;
    std::string m_strModel;
    std::string m_strIdentification;
};
