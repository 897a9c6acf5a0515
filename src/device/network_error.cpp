/*
 * Maps each NetworkError to a resource message key and gives the enum its own error category, so
 * the codes travel as std::error_code and compare directly with the enum.
 */
#include "device/network_error.h"

#include "text/resource_database.h"
#include "text/text_format.h"

namespace {

const char* MessageKey(NetworkError error)
{
    switch (error) {
    case NetworkError::NameNotResolved: return "IDS_MSG_NET_NAME_NOT_RESOLVED";
    case NetworkError::ConnectionRefused: return "IDS_MSG_NET_REFUSED";
    case NetworkError::ConnectTimedOut: return "IDS_MSG_NET_TIMED_OUT";
    case NetworkError::ConnectionLost: return "IDS_MSG_NET_LOST";
    case NetworkError::ClosedByServer: return "IDS_MSG_NET_CLOSED_BY_SERVER";
    case NetworkError::NotRfc2217: return "IDS_MSG_NET_NOT_RFC2217";
    case NetworkError::TelnetOnRawPort: return "IDS_MSG_NET_TELNET_ON_RAW";
    case NetworkError::PortBusy: return "IDS_MSG_NET_PORT_BUSY";
    case NetworkError::TakenOver: return "IDS_MSG_NET_TAKEN_OVER";
    }
    // A value outside the enum, such as an integer cast from another category, has no key.
    return nullptr;
}

class CNetworkErrorCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "z9 network port"; }
    std::string message(int value) const override
    {
        const char* key = MessageKey(static_cast<NetworkError>(value));
        // message gives the key itself, not the translated text; NetworkErrorMessage does that
        // lookup.
        return key != nullptr ? key : "unknown network port error";
    }
};

}  // namespace

const std::error_category& NetworkErrorCategory()
{
    // One instance for the program, since error categories compare by address; a second object
    // would make equal codes compare unequal.
    static const CNetworkErrorCategory category;
    return category;
}

std::error_code make_error_code(NetworkError error) { return {static_cast<int>(error), NetworkErrorCategory()}; }

bool EndsSession(const std::error_code& error)
{
    return error == NetworkError::PortBusy || error == NetworkError::TakenOver || error == NetworkError::ClosedByServer;
}

std::string NetworkErrorMessage(const std::error_code& error, const std::string& port)
{
    // A code of another category whose number matches a NetworkError value must not be read as
    // one.
    if (error.category() != NetworkErrorCategory())
        return {};
    const char* key = MessageKey(static_cast<NetworkError>(error.value()));
    return key != nullptr ? FormatInserts(g_pResourceDatabase->GetMessageText(key), {port}) : std::string();
}
