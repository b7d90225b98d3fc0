#pragma once

#include "core/json.h"
#include "features/docs/screens/office_frame.h"

#include <QPointer>
#include <QStringList>
#include <vector>

namespace quorvane::test {

// An office page the test speaks for: what the hosts send reaches `sent`
// once the test posted "ready", as the real frame drops earlier messages.
class FakeOfficeFrame final : public OfficeFrame {
public:
    explicit FakeOfficeFrame(QString page) : page(std::move(page)) {}

    void send(const QString& jsonText) override {
        if (ready) sent << jsonText;
    }
    void post(const Json& message) {
        if (message.value("type", std::string()) == "ready") ready = true;
        emit this->message(QString::fromUtf8(dumpJson(message)));
    }
    void postText(const QString& text) { emit message(text); }
    void paste() { emit pasteShortcut(); }

    std::vector<Json> sentOf(const std::string& type) const {
        std::vector<Json> out;
        for (const QString& s : sent) {
            const Json j = Json::parse(s.toStdString());
            if (j.value("type", std::string()) == type) out.push_back(j);
        }
        return out;
    }

    QString page;
    QStringList sent;
    bool ready = false;
};

// Makes fake frames and keeps them for the test.
struct FakeOfficeFrames {
    OfficeFrameMaker maker() {
        return [this](const QString& page) -> OfficeFrame* {
            auto* f = new FakeOfficeFrame(page);
            made.push_back(f);
            return f;
        };
    }
    FakeOfficeFrame* last() const { return made.empty() ? nullptr : made.back().data(); }
    std::vector<QPointer<FakeOfficeFrame>> made;
};

} // namespace quorvane::test
