/*
 * Takes a logind sleep-and-idle inhibitor over the system bus when asked to stay awake, and keeps
 * its descriptor for as long as the hold lasts. Releasing the hold drops that descriptor. If there
 * is no bus, no logind or the call is refused, nothing is held and no error is raised.
 */
#include "app/keep_awake.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>

CKeepAwake::CKeepAwake() = default;
CKeepAwake::~CKeepAwake() = default;

void CKeepAwake::Hold(bool awake)
{
    if (!awake) {
        m_pInhibitor.reset();  // closing the descriptor ends the inhibition
        return;
    }
    // An inhibitor that is already held is kept, so repeated holds open only one descriptor.
    if (m_pInhibitor)
        return;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    QDBusInterface login(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                         QStringLiteral("org.freedesktop.login1.Manager"), bus);
    if (!login.isValid())
        return;
    // logind's Inhibit takes what, who, why and mode; "block" holds off sleep until the returned
    // descriptor is closed.
    const QDBusReply<QDBusUnixFileDescriptor> reply =
        login.call(QStringLiteral("Inhibit"), QStringLiteral("sleep:idle"), QStringLiteral("Z9RCFG"),
                   QStringLiteral("Connected to a conditioner"), QStringLiteral("block"));
    if (reply.isValid())
        m_pInhibitor = std::make_unique<QDBusUnixFileDescriptor>(reply.value());
}
