#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace quorvane {

// Base of the client's own failures: carries the Romanian text screens show.
class Failure : public std::exception {
public:
    explicit Failure(QString text) : m_text(std::move(text)), m_utf8(m_text.toUtf8()) {}
    const char* what() const noexcept override { return m_utf8.constData(); }
    const QString& text() const { return m_text; }

private:
    QString m_text;
    QByteArray m_utf8;
};

// The text form of any failure, as screens show it.
QString failureText(const std::exception& e);
QString failureText(std::exception_ptr e);

} // namespace quorvane
