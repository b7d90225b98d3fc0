/*
 * Answers the client's UDP probes from two loopback sockets, reading the main one and using the
 * other just to send from a different port. Each datagram is split on spaces; a summary is stored,
 * a probe is answered through seen() as the script says at that moment.
 */
#include "fake_nat.h"

#include <QNetworkDatagram>

namespace quorvane::fake {

FakeNat::FakeNat() {
    QObject::connect(&m_main, &QUdpSocket::readyRead, &m_main, [this] { onDatagram(); });
}

bool FakeNat::listen(quint16 port) {
    return m_main.bind(QHostAddress::LocalHost, port) && m_other.bind(QHostAddress::LocalHost, 0);
}

void FakeNat::seen(const QString& code, int index, const QHostAddress& to, quint16 toPort,
                   int port) {
    QString text = QStringLiteral("P2PNAT1 SEEN %1 %2 %3").arg(code).arg(index).arg(port);
    if (script.withAddress)
        text += QLatin1Char(' ') + (script.address.isEmpty() ? to.toString() : script.address);
    QUdpSocket& from = script.seenFromOtherPort ? m_other : m_main;
    from.writeDatagram(text.toLatin1(), to, toPort);
}

void FakeNat::onDatagram() {
    while (m_main.hasPendingDatagrams()) {
        const QNetworkDatagram d = m_main.receiveDatagram();
        const QStringList f = QString::fromUtf8(d.data()).trimmed().split(QLatin1Char(' '));
        if (f.size() < 3 || f[0] != QLatin1String("P2PNAT1")) continue;
        if (f[1] == QLatin1String("RESULT")) {
            // Tag, verb and code are dropped and the rest is kept. This comes before the silent
            // check, so results are recorded even when probes go unanswered.
            results << f.mid(3).join(QLatin1Char(' '));
            continue;
        }
        if (f[1] != QLatin1String("PROBE") || f.size() < 4 || script.silent) continue;
        const QString code = f[2];
        const int index = f[3].toInt();
        const QHostAddress to(d.senderAddress().toIPv4Address());
        const quint16 toPort = quint16(d.senderPort());

        if (code.startsWith(QLatin1Char('f'))) {
            if (script.unanswered.contains(index)) continue;
            seen(code, index, to, toPort, toPort);
            if (script.alt)
                m_other.writeDatagram(
                    QStringLiteral("P2PNAT1 ALT %1 %2").arg(code).arg(index).toLatin1(), to,
                    toPort);
            continue;
        }
        if (!script.hairpinShift) {
            seen(code, index, to, toPort, toPort);
            continue;
        }
        auto& probes = m_hairpin[code];
        probes[index] = {to, toPort};
        // Neither probe is answered until both are in, since the port to name comes from probe 2.
        // If it came from port 50010 and the shift is 3, both senders are told 50013. Clearing
        // afterwards lets the same code start a new pair.
        if (!probes.contains(1) || !probes.contains(2)) continue;
        const int named = int(probes[2].second) + *script.hairpinShift;
        for (int i : {1, 2})
            seen(code, i, probes[i].first, probes[i].second, named);
        probes.clear();
    }
}

} // namespace quorvane::fake
