#include "nat_test.h"

#include "core/failure.h"

#include <QCoroFuture>
#include <QHostInfo>
#include <QMap>
#include <QNetworkDatagram>
#include <QPromise>
#include <QRandomGenerator>
#include <QSet>
#include <QUdpSocket>
#include <memory>
#include <vector>

namespace quorvane {

namespace {

constexpr int kFilterSockets = 5;
constexpr int kSweepBelow = 50;
constexpr int kSweepAbove = 450;

QString drawCode(char prefix) {
    const quint32 n = QRandomGenerator::system()->bounded(quint32(1) << 30);
    return QChar::fromLatin1(prefix) + QString::number(n, 36);
}

QStringList fieldsOf(const QByteArray& datagram) {
    return QString::fromUtf8(datagram).trimmed().split(QLatin1Char(' '));
}

int numberOr(const QString& text, int fallback) {
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v : fallback;
}

std::unique_ptr<QUdpSocket> openSocket() {
    auto socket = std::make_unique<QUdpSocket>();
    if (!socket->bind(QHostAddress::AnyIPv4, 0))
        throw Failure(QStringLiteral("Nu pot deschide un socket UDP: ") + socket->errorString());
    return socket;
}

bool sameAddress(const QHostAddress& a, const QHostAddress& b) {
    return a.isEqual(b, QHostAddress::ConvertV4MappedToIPv4);
}

void send(QUdpSocket& socket, const QString& text, const QHostAddress& to, quint16 port) {
    socket.writeDatagram(text.toLatin1(), to, port);
}

struct Server {
    QString host;
    QHostAddress address;
    quint16 port;

    bool isMainPort(const QNetworkDatagram& d) const {
        return sameAddress(d.senderAddress(), address) && d.senderPort() == port;
    }
    bool isOtherPort(const QNetworkDatagram& d) const {
        return sameAddress(d.senderAddress(), address) && d.senderPort() != port;
    }
};

struct FilterState {
    QString code;
    QMap<int, int> seen;
    QSet<int> alt;

    void take(const Server& server, const QNetworkDatagram& d) {
        const QStringList f = fieldsOf(d.data());
        if (f.size() < 4 || f[0] != QLatin1String("P2PNAT1") || f[2] != code) return;
        const int index = numberOr(f[3], -1);
        if (index < 0 || index >= kFilterSockets) return;
        if (f[1] == QLatin1String("SEEN") && f.size() >= 5 && server.isMainPort(d))
            seen[index] = numberOr(f[4], -1);
        else if (f[1] == QLatin1String("ALT") && server.isOtherPort(d))
            alt.insert(index);
    }
};

struct HairpinState {
    QString code;
    QMap<int, std::pair<int, QString>> seen;
    int hits = 0;
    std::optional<int> hitPort;
    std::optional<quint16> from;

    void take(const Server& server, const QNetworkDatagram& d, bool onB) {
        const QStringList f = fieldsOf(d.data());
        if (f.size() >= 5 && f[0] == QLatin1String("P2PNAT1") && f[1] == QLatin1String("SEEN") &&
            f[2] == code) {
            if (!server.isMainPort(d)) return;
            seen[numberOr(f[3], -1)] = {numberOr(f[4], -1), f.size() >= 6 ? f[5] : QString()};
            return;
        }
        if (f.size() >= 3 && f[0] == QLatin1String("HP") && f[1] == code && onB) {
            ++hits;
            if (!hitPort) hitPort = numberOr(f[2], -1);
            if (!from) from = d.senderPort();
        }
    }
};

void drain(QUdpSocket& socket, const std::function<void(const QNetworkDatagram&)>& take) {
    while (socket.hasPendingDatagrams())
        take(socket.receiveDatagram());
}

QCoro::Task<QString> filterTest(const Server& server, Timers& timers) {
    FilterState state{drawCode('f'), {}, {}};
    std::vector<std::unique_ptr<QUdpSocket>> sockets;
    for (int i = 0; i < kFilterSockets; ++i) {
        sockets.push_back(openSocket());
        QUdpSocket* s = sockets.back().get();
        QObject::connect(s, &QUdpSocket::readyRead, s, [s, &state, &server] {
            drain(*s, [&](const QNetworkDatagram& d) { state.take(server, d); });
        });
    }

    for (int pass = 0; pass < 3; ++pass) {
        for (int i = 0; i < kFilterSockets; ++i)
            send(*sockets[i], QStringLiteral("P2PNAT1 PROBE %1 %2").arg(state.code).arg(i),
                 server.address, server.port);
        co_await timers.sleep(400);
    }
    co_await timers.sleep(2000);

    QStringList locals, publics, shown;
    for (int i = 0; i < kFilterSockets; ++i) {
        locals << QString::number(sockets[i]->localPort());
        const auto it = state.seen.constFind(i);
        publics << QString::number(it == state.seen.cend() ? -1 : *it);
        shown << (it == state.seen.cend() ? QStringLiteral("-") : QString::number(*it));
    }
    const QString summary = QStringLiteral("alt=%1/%2 seen=%3/%2 local=%4 public=%5")
                                .arg(state.alt.size())
                                .arg(kFilterSockets)
                                .arg(state.seen.size())
                                .arg(locals.join(QLatin1Char(',')), publics.join(QLatin1Char(',')));
    for (int i = 0; i < 2; ++i) {
        send(*sockets[0], QStringLiteral("P2PNAT1 RESULT %1 %2").arg(state.code, summary),
             server.address, server.port);
        co_await timers.sleep(200);
    }
    const int altCount = int(state.alt.size());
    const bool anySeen = !state.seen.isEmpty();
    sockets.clear();

    QString out = QStringLiteral("1) FILTRARE\n");
    if (!anySeen) {
        out += QStringLiteral("Serverul de acasa (%1:%2) nu a raspuns.\n")
                   .arg(server.host)
                   .arg(server.port);
        out += QStringLiteral("Verifica regula UDP %1 din router si ca serverul ruleaza.\n")
                   .arg(server.port);
    } else if (altCount == 0) {
        out += QStringLiteral(
            "NU: operatorul filtreaza dupa port (raspunsul de pe alt port nu a ajuns).\n");
    } else {
        out += QStringLiteral(
            "DA: operatorul lasa sa intre pachete de pe ALT port al aceleiasi adrese.\n");
    }
    out +=
        QStringLiteral("Porturi publice: ") + shown.join(QStringLiteral(", ")) + QLatin1Char('\n');
    out +=
        QStringLiteral("Raspunsuri de pe alt port: %1 din %2\n").arg(altCount).arg(kFilterSockets);
    co_return out;
}

QCoro::Task<QString> hairpinTest(const Server& server, Timers& timers) {
    HairpinState state;
    state.code = drawCode('h');
    auto a = openSocket();
    auto b = openSocket();
    QUdpSocket* sa = a.get();
    QUdpSocket* sb = b.get();
    QObject::connect(sa, &QUdpSocket::readyRead, sa, [sa, &state, &server] {
        drain(*sa, [&](const QNetworkDatagram& d) { state.take(server, d, false); });
    });
    QObject::connect(sb, &QUdpSocket::readyRead, sb, [sb, &state, &server] {
        drain(*sb, [&](const QNetworkDatagram& d) { state.take(server, d, true); });
    });

    const QString title = QStringLiteral("2) HAIRPIN (doua porturi pe aceeasi adresa publica)\n");
    for (int pass = 0; pass < 3 && state.seen.size() < 2; ++pass) {
        send(*a, QStringLiteral("P2PNAT1 PROBE %1 1").arg(state.code), server.address, server.port);
        send(*b, QStringLiteral("P2PNAT1 PROBE %1 2").arg(state.code), server.address, server.port);
        co_await timers.sleep(500);
    }
    if (!state.seen.contains(1) || !state.seen.contains(2) || state.seen[1].second.isEmpty()) {
        co_return QStringLiteral(
            "2) HAIRPIN\nServerul nu a dat adresa publica (server vechi sau fara raspuns).\n");
    }

    const QString publicText = state.seen[1].second;
    const QHostAddress publicAddress(publicText);
    if (publicAddress.isNull() || publicAddress.protocol() != QAbstractSocket::IPv4Protocol)
        throw Failure(QStringLiteral("Adresa publica primita nu e o adresa IPv4: ") + publicText);
    if (!hairpinTargetAllowed(server.address, publicAddress)) {
        co_return title + QStringLiteral("Nu pot rula: adresa publica primita (%1) nu e de acelasi "
                                         "fel cu a serverului (%2).\n")
                              .arg(publicText, server.address.toString());
    }

    const int pubA = state.seen[1].first;
    const int pubB = state.seen[2].first;
    const int base = std::max(pubA, pubB);
    const QString open = QStringLiteral("P2PNAT1 OPEN ") + state.code;
    send(*b, open, publicAddress, 9);
    if (pubA >= 1 && pubA <= 65535) send(*b, open, publicAddress, quint16(pubA));
    co_await timers.sleep(150);

    const int first = std::max(1, base - kSweepBelow);
    const int last = std::min(65535, base + kSweepAbove);
    for (int pass = 0; pass < 2 && state.hits == 0; ++pass) {
        int sent = 0;
        for (int port = first; port <= last; ++port) {
            send(*a, QStringLiteral("HP %1 %2").arg(state.code).arg(port), publicAddress,
                 quint16(port));
            if (++sent % 50 == 0) co_await timers.sleep(10);
        }
        co_await timers.sleep(1200);
    }
    co_await timers.sleep(800);

    const int hitPort = state.hitPort.value_or(-1);
    const QString summary =
        QStringLiteral("hairpin=%1 hit=%2 base=%3 from=%4 pubA=%5 pubB=%6")
            .arg(state.hits)
            .arg(hitPort)
            .arg(base)
            .arg(state.from ? QString::number(*state.from) : QStringLiteral("-"))
            .arg(pubA)
            .arg(pubB);
    for (int i = 0; i < 2; ++i) {
        send(*a, QStringLiteral("P2PNAT1 RESULT %1 %2").arg(state.code, summary), server.address,
             server.port);
        co_await timers.sleep(200);
    }
    const int hits = state.hits;
    a.reset();
    b.reset();

    QString out = title;
    if (hits == 0) {
        out += QStringLiteral("NU: niciun pachet nu s-a intors prin adresa publica.\n");
        out += QStringLiteral("Intre telefoane de la acelasi operator ramane releul.\n");
    } else {
        const int diff = hitPort - base;
        out += QStringLiteral(
            "DA: operatorul INTOARCE pachetele trimise spre propria adresa publica.\n");
        out += QStringLiteral("Port nimerit: %1 (contor %2%3).\n")
                   .arg(hitPort)
                   .arg(diff >= 0 ? QStringLiteral("+") : QString())
                   .arg(diff);
        out += QStringLiteral(
            "Ghicirea portului intre telefoane de la acelasi operator POATE merge.\n");
    }
    out += QStringLiteral("Porturi publice A/B: %1 / %2, incercate %3..%4\n")
               .arg(pubA)
               .arg(pubB)
               .arg(base - kSweepBelow)
               .arg(base + kSweepAbove);
    out += QStringLiteral("Cod test: ") + state.code + QLatin1Char('\n');
    co_return out;
}

QCoro::Task<QHostInfo> lookUp(const QString& host) {
    auto promise = std::make_shared<QPromise<QHostInfo>>();
    promise->start();
    QFuture<QHostInfo> future = promise->future();
    auto context = std::make_unique<QObject>();
    QHostInfo::lookupHost(host, context.get(), [promise](const QHostInfo& info) {
        promise->addResult(info);
        promise->finish();
    });
    co_return co_await future;
}

} // namespace

AddressKind addressKind(const QHostAddress& address) {
    bool ok = false;
    const quint32 v = address.toIPv4Address(&ok);
    if (!ok) return AddressKind::other;
    const auto in = [v](quint32 net, int bits) {
        return (v >> (32 - bits)) == (net >> (32 - bits));
    };
    if (in(0x7F000000, 8)) return AddressKind::loopback;
    if (in(0x0A000000, 8) || in(0xAC100000, 12) || in(0xC0A80000, 16) || in(0x64400000, 10))
        return AddressKind::privateNet;
    if (in(0xA9FE0000, 16)) return AddressKind::linkLocal;
    if (in(0xE0000000, 4)) return AddressKind::multicast;
    if (in(0x00000000, 8) || in(0xF0000000, 4)) return AddressKind::other;
    return AddressKind::publicNet;
}

bool hairpinTargetAllowed(const QHostAddress& server, const QHostAddress& seen) {
    const AddressKind kind = addressKind(seen);
    if (kind == AddressKind::multicast || kind == AddressKind::other) return false;
    return kind == addressKind(server);
}

QString lookupFailureText(QHostInfo::HostInfoError error) {
    switch (error) {
    case QHostInfo::NoError:
        return {};
    case QHostInfo::HostNotFound:
        return QStringLiteral("numele nu exista");
    case QHostInfo::UnknownError:
        break;
    }
    return QStringLiteral("cautarea numelui a esuat");
}

QCoro::Task<QString> runNatTest(QString host, quint16 port, Timers& timers) {
    const QHostInfo info = co_await lookUp(host);
    if (info.error() != QHostInfo::NoError)
        co_return QStringLiteral("Nu gasesc adresa %1 (%2)")
            .arg(host, lookupFailureText(info.error()));
    QHostAddress address;
    for (const QHostAddress& a : info.addresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol) {
            address = a;
            break;
        }
    }
    if (address.isNull()) co_return QStringLiteral("Nu gasesc adresa ") + host;

    const Server server{host, address, port};
    const QString filtering = co_await filterTest(server, timers);
    const QString hairpin = co_await hairpinTest(server, timers);
    co_return filtering + QLatin1Char('\n') + hairpin;
}

} // namespace quorvane
