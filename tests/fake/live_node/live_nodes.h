#pragma once

#include "core/json.h"

#include <QProcess>
#include <QStringList>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

// quorvane-live-node programs, one per user, each signed in to a test's
// platform and joined to one live; each prints a report a second, kept here.
class LiveNodes {
public:
    LiveNodes(QString program, QString serverUrl, QString liveId)
        : m_program(std::move(program)), m_server(std::move(serverUrl)), m_live(std::move(liveId)) {
    }
    ~LiveNodes() { stop(); }

    // Signs `user` in with "<user>@quorvane.test" / "parola123"; false when it did not start.
    bool start(const std::string& user, QStringList args) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcess* raw = p.get();
        QObject::connect(raw, &QProcess::readyReadStandardOutput, [this, raw, user] {
            while (raw->canReadLine()) {
                const quorvane::Json r =
                    quorvane::Json::parse(raw->readLine().toStdString(), nullptr, false);
                if (!r.is_object()) continue;
                m_reports[user] = r;
                ++m_counts[user];
            }
        });
        args << "--server" << m_server << "--login"
             << QString::fromStdString(user) + "@quorvane.test"
             << "--password"
             << "parola123"
             << "--live" << m_live;
        p->start(m_program, args);
        if (!p->waitForStarted(5000)) return false;
        m_processes[user] = std::move(p);
        return true;
    }
    // A line on the node's standard input ("raise", "accept <id>" …).
    void command(const std::string& user, const QByteArray& line) {
        m_processes.at(user)->write(line + "\n");
    }
    // The last report; an empty map before the first.
    quorvane::Json report(const std::string& user) const {
        const auto it = m_reports.find(user);
        return it == m_reports.end() ? quorvane::Json::object() : it->second;
    }
    int reports(const std::string& user) const {
        const auto it = m_counts.find(user);
        return it == m_counts.end() ? 0 : it->second;
    }
    // The first renderer of that kind ("main", "screen", "guest"), or an empty map.
    quorvane::Json renderer(const std::string& user, const std::string& kind) const {
        for (const quorvane::Json& r : report(user).value("renderers", quorvane::Json::array()))
            if (r.value("kind", std::string()) == kind) return r;
        return quorvane::Json::object();
    }
    // Each node's last report on standard error (for a failed test).
    void printReports() const {
        for (const auto& [name, p] : m_processes)
            std::fprintf(stderr, "%s: %s\n", name.c_str(), report(name).dump().c_str());
    }
    void stop() {
        for (auto& [name, p] : m_processes) {
            p->kill();
            p->waitForFinished(5000);
        }
        m_processes.clear();
    }

private:
    QString m_program, m_server, m_live;
    std::map<std::string, std::unique_ptr<QProcess>> m_processes;
    std::map<std::string, quorvane::Json> m_reports;
    std::map<std::string, int> m_counts;
};
