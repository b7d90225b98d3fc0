#pragma once

#include <QHash>
#include <QHostAddress>
#include <QSet>
#include <QStringList>
#include <QUdpSocket>
#include <optional>

namespace quorvane::fake {

// The server's side of the network test on loopback, answering as the script
// says: honestly (the development run), or with the faults the client must
// survive.
class FakeNat final {
public:
    struct Script {
        bool silent = false;
        // The answers come from the second socket, not the server's port.
        bool seenFromOtherPort = false;
        // An "ALT" from the second socket for every filtering probe.
        bool alt = true;
        // "SEEN" with the sixth field (the address).
        bool withAddress = true;
        // The address named as the device's own; empty: the probe's source.
        QString address;
        // Hairpin probes: once both arrived, name socket B's port plus this for
        // both (so a sweep does or does not reach B); none: each probe's own port.
        std::optional<int> hairpinShift;
        // Filtering probe indices left unanswered.
        QSet<int> unanswered;
    };

    FakeNat();

    bool listen(quint16 port = 0);
    quint16 port() const { return m_main.localPort(); }

    Script script;
    // The "RESULT" summaries received, in order.
    QStringList results;

private:
    void onDatagram();
    void seen(const QString& code, int index, const QHostAddress& to, quint16 toPort, int port);

    QUdpSocket m_main;
    QUdpSocket m_other;
    // Hairpin code → index → (source address, source port) of its probe.
    QHash<QString, QHash<int, std::pair<QHostAddress, quint16>>> m_hairpin;
};

} // namespace quorvane::fake
